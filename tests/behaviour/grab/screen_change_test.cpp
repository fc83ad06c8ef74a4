// The screen may change while the window runs (a mode switch, a monitor
// docked, an output added): each grab is of the screen as it is then, its
// monitors read again; a screen that changes while it is copied is copied
// again rather than saved half of one size.
#include "grab_fixture.h"

#include "capture/take_picture.h"
#include "host/sim/screen_buffer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A new screen of that size, a pattern of its own in every pel.
void NewScreen(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    host::sim::InstallDisplay(width, height, 24, {});
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            host::sim::SetPel(x, y,
                              (std::uint32_t(x * 5) + seed) % 256 << 16 |
                                  (std::uint32_t(y * 7) + seed * 3) % 256 << 8 | seed % 256);
}

class ScreenChange : public GrabAndSave {
  protected:
    void SetUp() override {
        GrabAndSave::SetUp();
        Select({&Settings::bSaveBMP});
        CaptureSettings.bNbrFiles = 0;
    }

    // The grab's BMP is exactly `area` of the screen (right and top exclusive).
    void ExpectSaved(const host::Rect& area) {
        const std::string file = File("GLSHOT00.BMP");
        const BmpPicture bmp = ReadBmp(file);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        ASSERT_EQ(bmp.width, area.right - area.left);
        ASSERT_EQ(bmp.height, area.top - area.bottom);
        int wrong = 0;
        for (std::int32_t y = 0; y < bmp.height; ++y)
            for (std::int32_t x = 0; x < bmp.width; ++x)
                if (bmp.Pel(x, y) !=
                        host::sim::ColourOf(host::sim::PelAt(area.left + x, area.bottom + y)) &&
                    ++wrong <= 3)
                    ADD_FAILURE() << "pel " << x << "," << y;
        std::remove(file.c_str());
    }

    void GrabWithoutBox() {
        host::testing::ClearBoxes();
        ChooseGrab();
        WaitForSave();
        for (const host::BoxRequest& box : host::testing::Boxes())
            ADD_FAILURE() << "a box: " << box.text;
    }
};

TEST_F(ScreenChange, EachGrabIsTheScreenAsItIsThen) {
    Create();
    const struct {
        const char* what;
        std::int32_t width, height;
    } screens[] = {
        {"as at the start", kWidth, kHeight},
        {"wider and lower", 52, 20},
        {"narrower and taller", 24, 36},
        {"back to the start's size", kWidth, kHeight},
    };
    std::uint32_t seed = 11;
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        NewScreen(screen.width, screen.height, seed += 40);
        GrabWithoutBox();
        ExpectSaved({0, 0, screen.width, screen.height});
        EXPECT_EQ(CaptureBitmap.cxScreen, screen.width);
        EXPECT_EQ(CaptureBitmap.cyScreen, screen.height);
    }
}

// A monitor docked beside the first: the monitor grab finds it by name and
// by number, and the pointer on it.
TEST_F(ScreenChange, MonitorsAreThoseOfTheScreenAsItIsThen) {
    Create();
    host::testing::UserClick(hwnd, kIdMonitorGrab);
    NewScreen(64, 30, 90);
    host::sim::SetMonitors(std::vector<host::Monitor>{{{0, 0, kWidth, kHeight}, "eDP-1"},
                                                      {{kWidth, 6, 64, 24}, "DP-2"}});
    const struct {
        const char* which;
        host::Point pointer;
        host::Rect saved;
    } cases[] = {
        {"DP-2", {0, 0}, {kWidth, 6, 64, 24}},
        {"2", {0, 0}, {kWidth, 6, 64, 24}},
        {"", {50, 10}, {kWidth, 6, 64, 24}},
        {"", {10, 10}, {0, 0, kWidth, kHeight}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.which) + " pointer at " + std::to_string(c.pointer.x));
        std::snprintf(CaptureSettings.szMonitor, kMonitorSize, "%s", c.which);
        host::sim::SetPointerPos(c.pointer);
        GrabWithoutBox();
        ExpectSaved(c.saved);
    }
}

// The sim's screen, changing its size the first time it is copied (after the
// grab has learnt the size it had).
class ChangingBuffer final : public host::ScreenBuffer {
  public:
    explicit ChangingBuffer(bool* change) : change_(change) {}
    bool Fill(const host::CopyWish& wish) override {
        if (*change_) {
            *change_ = false;
            NewScreen(52, 20, 200);
        }
        return sim_->Fill(wish);
    }
    host::ScreenPicture Picture() const override { return sim_->Picture(); }

  private:
    bool* change_;
    std::unique_ptr<host::ScreenBuffer> sim_ =
        host::sim::OpenScreenBuffer(host::sim::TrueColourPels::Four);
};

TEST_F(ScreenChange, AScreenThatChangesWhileCopiedIsCopiedAgain) {
    Create();
    bool change = true;
    auto services = std::make_shared<host::DesktopServices>();
    services->screenSize = [](std::int32_t* cx, std::int32_t* cy) {
        *cx = host::sim::Display().width;
        *cy = host::sim::Display().height;
        return true;
    };
    services->openScreenBuffer = [&change] { return std::make_unique<ChangingBuffer>(&change); };
    host::SetDesktopServices(services);
    GrabWithoutBox();
    EXPECT_FALSE(change);
    ExpectSaved({0, 0, 52, 20});
}

} // namespace
