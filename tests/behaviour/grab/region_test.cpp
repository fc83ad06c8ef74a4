// What a grab saves: the whole screen at every display depth, or the active
// window clipped to the screen; no save where nothing of it is on the screen.
#include "grab_fixture.h"

#include <cstdio>
#include <optional>

namespace {

// The file decoded by Pillow: width, height and the pels as RGB, top row first.
std::string DecodedByPillow(const std::string& path) {
    const std::string command =
        "/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "print(im.size[0], im.size[1], im.convert(\"RGB\").tobytes().hex())' '" +
        path + "' 2>&1";
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            text.append(buffer, n);
        ::pclose(p);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The same text for what the screen shows in the rectangle.
std::string ScreenAsPillowText(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
    std::string text = std::to_string(w) + " " + std::to_string(h) + " ";
    char hex[8];
    for (std::int32_t y = y0 + h - 1; y >= y0; --y)
        for (std::int32_t x = x0; x < x0 + w; ++x) {
            std::snprintf(hex, sizeof hex, "%06x", host::sim::ColourOf(host::sim::PelAt(x, y)));
            text += hex;
        }
    return text;
}

struct DepthCase {
    const char* what;
    std::int32_t displayBits;
    host::sim::TrueColourPels form;
    std::uint32_t b24Bit;
    std::int32_t savedBits;
};

TEST_F(GrabAndSave, FullScreenIsSavedAtTheCaptureDepthToFileAndClipboard) {
    using host::sim::TrueColourPels;
    const DepthCase cases[] = {
        {"24 bits in four bytes", 24, TrueColourPels::Four, 0, 24},
        {"24 bits in three bytes", 24, TrueColourPels::Three, 0, 24},
        {"8 bits", 8, TrueColourPels::Four, 0, 8},
        {"4 bits", 4, TrueColourPels::Four, 0, 4},
        {"1 bit", 1, TrueColourPels::Four, 0, 1},
        {"8 bits captured as 24", 8, TrueColourPels::Four, 1, 24},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.what);
        DropWindow();
        UseDisplay(c.displayBits, c.form);
        host::sim::RecordClipboard();
        Select({&Settings::bSaveClip, &Settings::bSaveBMP, &Settings::bSavePNG});
        CaptureSettings.b24Bit = c.b24Bit;
        CaptureSettings.bNbrFiles = 0;
        Create();
        ChooseGrab();
        WaitForSave();

        const BmpPicture bmp = ReadBmp(File("GLSHOT00.BMP"));
        ASSERT_TRUE(bmp.ok) << bmp.error;
        EXPECT_EQ(bmp.width, kWidth);
        EXPECT_EQ(bmp.height, kHeight);
        EXPECT_EQ(bmp.bitCount, c.savedBits);
        if (c.savedBits < 24) {
            EXPECT_EQ(bmp.palette, host::sim::Display().realColours);
        }
        int wrong = 0;
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const std::uint32_t shown = host::sim::PelAt(x, y);
                const std::uint32_t want = c.savedBits < 24 ? shown : host::sim::ColourOf(shown);
                if (bmp.Pel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pel " << x << "," << y << ": " << bmp.Pel(x, y)
                                  << " instead of " << want;
            }
        EXPECT_EQ(DecodedByPillow(File("GLSHOT00.BMP")), ScreenAsPillowText(0, 0, kWidth, kHeight));
        EXPECT_EQ(DecodedByPillow(File("GLSHOT00.PNG")), ScreenAsPillowText(0, 0, kWidth, kHeight));

        const auto pictures = host::sim::ClipboardPictures();
        ASSERT_EQ(pictures.size(), 1u);
        const host::ClipboardPicture& p = pictures[0];
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        EXPECT_EQ(p.bitCount, c.savedBits);
        if (c.savedBits < 24) {
            EXPECT_EQ(p.colours, host::sim::Display().realColours);
        }
        // The clipboard gets 8-bit indices below 24 bits: the same pels as the file.
        const std::size_t line = host::ScanLineBytes(c.savedBits == 24 ? 24 : 8, kWidth);
        wrong = 0;
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const std::uint8_t* at = p.lines.data() + line * std::size_t(y);
                const std::uint32_t v = c.savedBits == 24
                                            ? std::uint32_t(at[3 * x + 2]) << 16 |
                                                  std::uint32_t(at[3 * x + 1]) << 8 | at[3 * x]
                                            : at[x];
                if (v != bmp.Pel(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "clipboard pel " << x << "," << y;
            }
        std::remove(File("GLSHOT00.BMP").c_str());
    }
}

struct RegionCase {
    const char* what;
    std::optional<host::Rect> frame;
    bool saved;
    std::int32_t left, bottom, width, height;
};

TEST_F(GrabAndSave, ActiveWindowIsClippedToTheScreenAndNothingOfItMeansNoSave) {
    const RegionCase cases[] = {
        {"inside", host::Rect{5, 4, 25, 20}, true, 5, 4, 20, 16},
        {"past the left edge", host::Rect{-5, 4, 25, 20}, true, 0, 4, 25, 16},
        {"past the bottom edge", host::Rect{5, -6, 25, 20}, true, 5, 0, 20, 20},
        {"past the right edge", host::Rect{5, 4, 55, 20}, true, 5, 4, 35, 16},
        {"past the top edge", host::Rect{5, 4, 25, 45}, true, 5, 4, 20, 26},
        {"past every edge", host::Rect{-3, -3, 43, 33}, true, 0, 0, 40, 30},
        {"one pel in the top right corner", host::Rect{39, 29, 90, 90}, true, 39, 29, 1, 1},
        {"left of the screen", host::Rect{-20, 4, 0, 20}, false, 0, 0, 0, 0},
        {"below the screen", host::Rect{5, -20, 25, 0}, false, 0, 0, 0, 0},
        {"right of the screen", host::Rect{40, 4, 60, 20}, false, 0, 0, 0, 0},
        {"above the screen", host::Rect{5, 30, 25, 50}, false, 0, 0, 0, 0},
        {"of no width", host::Rect{10, 4, 10, 20}, false, 0, 0, 0, 0},
        {"no active window", std::nullopt, false, 0, 0, 0, 0},
    };
    CaptureSettings.Sound = 1;
    Select({&Settings::bSaveClip, &Settings::bSaveBMP});
    Create();
    host::testing::UserClick(hwnd, kIdActiveWindow);
    ASSERT_EQ(CaptureSettings.Partial, GrabMode::ActiveWindow);
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.what);
        host::sim::SetActiveWindow(c.frame);
        host::sim::RecordBeeps();
        host::sim::RecordClipboard();
        host::testing::ClearBoxes();
        const std::string before = host::testing::TextOf(hwnd, kIdFileNbr);
        ChooseGrab();
        if (!c.saved) {
            // Nothing was started: the program is ready at once and says nothing.
            EXPECT_EQ(bReady, 1u);
            WaitForSave();
            EXPECT_FALSE(Exists(File("GLSHOT00.BMP")));
            EXPECT_TRUE(host::sim::ClipboardPictures().empty());
            EXPECT_TRUE(host::sim::Beeps().empty());
            EXPECT_TRUE(host::testing::Boxes().empty());
            EXPECT_EQ(host::testing::TextOf(hwnd, kIdFileNbr), before);
            continue;
        }
        WaitForSave();
        EXPECT_TRUE(host::testing::Boxes().empty());
        EXPECT_EQ(std::stoi(host::testing::TextOf(hwnd, kIdFileNbr)), std::stoi(before) + 1);
        char name[32];
        std::snprintf(name, sizeof name, "GLSHOT%02d.BMP", std::stoi(before));
        const BmpPicture bmp = ReadBmp(File(name));
        ASSERT_TRUE(bmp.ok) << bmp.error;
        ASSERT_EQ(bmp.width, c.width);
        ASSERT_EQ(bmp.height, c.height);
        int wrong = 0;
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x)
                if (bmp.Pel(x, y) != host::sim::PelAt(c.left + x, c.bottom + y) && ++wrong <= 3)
                    ADD_FAILURE() << "pel " << x << "," << y;
        const auto pictures = host::sim::ClipboardPictures();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].width, c.width);
        EXPECT_EQ(pictures[0].height, c.height);
        EXPECT_EQ(host::sim::Beeps().size(), 4u);
        std::remove(File(name).c_str());
    }
}

} // namespace

namespace {

// A screen that cannot be read gives a box and no save, instead of saving
// whatever the bitmap held from before. (A screen of another size is read at
// that size: screen_change_test.)
TEST_F(GrabAndSave, ScreenThatCannotBeReadSavesNothing) {
    const struct {
        const char* what;
        void (*spoil)();
    } cases[] = {
        {"no desktop to read", [] { host::sim::RemoveDesktop(); }},
    };
    Select({&Settings::bSaveBMP});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropWindow();
        UseDisplay(24);
        Create();
        c.spoil();
        host::testing::ClearBoxes();
        ChooseGrab();
        WaitForSave();
        ASSERT_EQ(host::testing::Boxes().size(), 1u);
        EXPECT_NE(host::testing::Boxes()[0].text.find("The screen could not be read"),
                  std::string::npos);
        EXPECT_FALSE(Exists(File("GLSHOT00.BMP")));
        EXPECT_EQ(host::testing::TextOf(hwnd, kIdFileNbr), "0");
        EXPECT_EQ(bReady, 1u);
    }
}

} // namespace
