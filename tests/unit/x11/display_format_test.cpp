// The display format read from a real X server, checked against what xwd and
// xdpyinfo (tools nobody here wrote) say of the same server.
#include "host/x11/display_format.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// An Xvfb of the given depth on a display it picks itself.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(int depth) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string screen = "64x48x" + std::to_string(depth);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 3);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(),
                     "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[16] = {};
        const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        if (n > 0) name_ = ":" + std::string(buf, std::size_t(n - (buf[n - 1] == '\n')));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::uint32_t Big32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

// The colormap that xwd stores with its dump of the root window: pel value to colour.
std::vector<host::Rgb> XwdColormap(const std::string& display) {
    const std::string dump = Run("DISPLAY=" + display + " xwd -root -silent");
    std::vector<host::Rgb> colours;
    if (dump.size() < 100) return colours;
    const std::uint32_t headerSize = Big32(dump, 0), ncolors = Big32(dump, 19 * 4);
    colours.resize(ncolors);
    for (std::uint32_t i = 0; i < ncolors; ++i) {
        const std::size_t at = headerSize + i * 12;
        if (at + 12 > dump.size()) break;
        const std::uint32_t pel = Big32(dump, at);
        const auto high = [&](std::size_t k) { return std::uint32_t(std::uint8_t(dump[k])); };
        if (pel < ncolors) colours[pel] = high(at + 4) << 16 | high(at + 6) << 8 | high(at + 8);
    }
    return colours;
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
        host::DisplayFormat format;
        ASSERT_TRUE(host::x11::ReadDisplayFormat(&format)) << c.depth;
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
    }
    ::unsetenv("DISPLAY");
}

TEST(DisplayFormat, NoDisplayLeavesTheFormatAlone) {
    ::setenv("DISPLAY", ":65000", 1);
    host::DisplayFormat format;
    format.bitCount = 4;
    EXPECT_FALSE(host::x11::ReadDisplayFormat(&format));
    EXPECT_EQ(format.bitCount, 4);
    EXPECT_FALSE(host::x11::InstallDisplayFormat());
    ::unsetenv("DISPLAY");
}

} // namespace
