// The display format read from a real X server, checked against what xwd and
// xdpyinfo (tools nobody here wrote) say of the same server.
#include "host/x11/display_format.h"
#include "virtual_display.h"
#include "xwd.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using x11test::Run;
using x11test::VirtualDisplay;

// The colormap that xwd stores with its dump of the root window: pel value to colour.
std::vector<host::Rgb> XwdColormap(const std::string& display) {
    return x11test::ReadXwd(display).colours;
}

int RootDepth(const std::string& display) {
    const std::string info = Run("DISPLAY=" + display + " xdpyinfo");
    const std::size_t at = info.find("depth of root window:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 21);
}

TEST(DisplayFormat, DepthAndColoursAreTheServersOwn) {
    const struct {
        int depth;
        bool indexed;
    } cases[] = {{8, true}, {16, false}, {24, false}};
    for (const auto& c : cases) {
        VirtualDisplay xvfb(c.depth);
        ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb at depth " << c.depth;
        ::setenv("DISPLAY", xvfb.Name().c_str(), 1);
        // Colours another client holds in the colormap while the format is read.
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        std::vector<unsigned long> held;
        for (unsigned short v : {0x1234, 0x89AB, 0xF0F0}) {
            XColor colour{};
            colour.red = v;
            colour.green = static_cast<unsigned short>(0xFFFF - v);
            colour.blue = static_cast<unsigned short>(v / 2);
            if (XAllocColor(other, DefaultColormap(other, DefaultScreen(other)), &colour))
                held.push_back(colour.pixel);
        }
        XSync(other, False);
        ASSERT_TRUE(host::x11::InstallDisplayFormat()) << c.depth;
        host::DisplayFormat format;
        format.bitCount = host::QueryDisplayBitCount();
        format.realColours.resize(257);
        format.realColours.resize(
            std::size_t(host::QueryRealColours(0, 257, format.realColours.data())));
        EXPECT_EQ(format.bitCount, RootDepth(xvfb.Name())) << c.depth;
        EXPECT_EQ(format.bitCount, c.depth);
        ASSERT_EQ(format.realColours.size(), 256u) << c.depth;
        if (c.indexed) {
            const std::vector<host::Rgb> xwd = XwdColormap(xvfb.Name());
            ASSERT_GE(xwd.size(), 256u);
            for (std::size_t i = 0; i < 256; ++i)
                EXPECT_EQ(format.realColours[i], xwd[i]) << "pel value " << i;
            ASSERT_EQ(held.size(), 3u);
            EXPECT_EQ(format.realColours[held[0]], 0x12ED09u) << "an allocated colour";
        }
        XCloseDisplay(other);
        if (!c.indexed) {
            // A true-colour pel value shows the colour its bits name: for 24 bits
            // the low byte is blue; for 16 bits (5-6-5) 0x1F is full blue and
            // 0xFF adds three of the six green bits (7 of 63, 0x1C of 0xFF).
            EXPECT_EQ(format.realColours[0], 0x000000u) << c.depth;
            EXPECT_EQ(format.realColours[0xFF], c.depth == 24 ? 0x0000FFu : 0x001CFFu) << c.depth;
            EXPECT_EQ(format.realColours[0x1F], c.depth == 24 ? 0x00001Fu : 0x0000FFu) << c.depth;
        }
        // Its connection goes while the server is still there.
        host::SetDisplayFormatHandler(nullptr);
    }
    ::unsetenv("DISPLAY");
}

TEST(DisplayFormat, NoDisplayLeavesTheFormatAlone) {
    ::setenv("DISPLAY", ":65000", 1);
    host::SetDisplayFormatHandler([] {
        host::DisplayFormat format;
        format.bitCount = 4;
        return format;
    });
    EXPECT_FALSE(host::x11::InstallDisplayFormat());
    EXPECT_EQ(host::QueryDisplayBitCount(), 4);
    host::SetDisplayFormatHandler(nullptr);
    ::unsetenv("DISPLAY");
}

} // namespace
