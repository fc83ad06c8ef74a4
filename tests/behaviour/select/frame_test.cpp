// The figures on a screen of many colours: a frame of black and white dashes,
// a dashed cross-hair and the read-out on a plate, which stand out on a
// mid-grey screen as on a busy one; at every step the screen shows exactly
// the figures of that step over the frozen picture, having shown again only
// the bands that changed; and none of it gets into the saved picture.
#include "select_fixture.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>

namespace {

using host::kVkNewline;

// A mid-grey screen, or a busy one: pels of two far colours that change
// every pel and row.
enum class Picture { MidGrey, Busy };

class Frame : public Selection {
  protected:
    void Paint(Picture picture) {
        for (std::int32_t y = 0; y < kCy; ++y)
            for (std::int32_t x = 0; x < kCx; ++x)
                host::sim::SetPel(x, y,
                                  picture == Picture::MidGrey ? 0x808080u
                                  : (x + y) % 2               ? 0x1030C0u
                                                              : 0xF0D020u);
    }

    // What the screen should show: the frozen picture with the box's frame,
    // the cross-hair at the pointer and the plate on it, in that order; the
    // plate's inside, where the text's pels are, is left to the text.
    static void ExpectOnlyTheFigures(host::Point c1, host::Point c2) {
        const host::sim::LockRecord& lock = host::sim::Lock();
        host::sim::Picture want = lock.frozen;
        const host::Point at = host::sim::PointerPos();
        ASSERT_EQ(lock.texts.size(), 1u);
        const std::string& text = lock.texts.front().second;
        const ReadoutPlace place =
            PlaceReadout(at, {0, 0, 6 * std::int32_t(text.size()), 6}, kCx, kCy);
        for (const Figure& f :
             {FrameFigure(c1, c2), CrossFigure(at, kCx, kCy), PlateFigure(place.plate)})
            for (const FigurePart& part : f.parts)
                for (const host::Rect& r : part.rects)
                    for (std::int32_t y = std::max(r.bottom, 0); y < std::min(r.top, kCy); ++y)
                        for (std::int32_t x = std::max(r.left, 0); x < std::min(r.right, kCx); ++x)
                            want.pels[std::size_t(y) * kCx + std::size_t(x)] = part.colour;
        const host::Rect p = place.plate;
        int wrong = 0, lit = 0;
        for (std::int32_t y = 0; y < kCy; ++y)
            for (std::int32_t x = 0; x < kCx; ++x) {
                const std::uint32_t shown = lock.overlay.At(x, y);
                if (x > p.left && x < p.right - 1 && y > p.bottom && y < p.top - 1) {
                    lit += shown == 0xFFFFFFu;
                    wrong += shown != 0 && shown != 0xFFFFFFu;
                } else {
                    wrong += shown != want.At(x, y);
                }
            }
        EXPECT_EQ(wrong, 0) << "pels that are not the screen with the figures of the step";
        EXPECT_GT(lit, 0) << "no text on the plate";
    }
};

TEST_F(Frame, TheFiguresStandOutOnMidGreyAndBusyPicturesAndNeverGetIntoTheFile) {
    Select({&Settings::bSaveBMP});
    Start();
    for (const Picture picture : {Picture::MidGrey, Picture::Busy}) {
        SCOPED_TRACE(picture == Picture::MidGrey ? "mid-grey" : "busy");
        Paint(picture);
        Grab({Move({300, 200}), Down(1), Move({250, 150}), Move({401, 251}),
              [] {
                  EXPECT_EQ(Readout(), "102,52");
                  ExpectOnlyTheFigures({300, 200}, {401, 251});
                  // Every pel of the frame and of the cross-hair far from the
                  // screen's colours: black or white.
                  const host::sim::LockRecord& lock = host::sim::Lock();
                  int faint = 0;
                  const auto far = [&](host::Point q) {
                      const std::uint32_t a = lock.overlay.At(q.x, q.y),
                                          b = lock.frozen.At(q.x, q.y);
                      int most = 0;
                      for (int shift : {0, 8, 16})
                          most = std::max(
                              most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
                      faint += most < 0x70;
                  };
                  for (std::int32_t x = 300; x <= 401; ++x)
                      for (std::int32_t y : {200, 201, 250, 251})
                          far({x, y});
                  for (std::int32_t y = 0; y < kCy; y += 7)
                      far({401, y});
                  EXPECT_EQ(faint, 0) << "pels of the figures hard to tell from the picture";
              },
              Up(1), Key(kVkNewline)});
        ExpectCleanExit();
        ExpectRegion(300, 200, 401, 251);
        HandleLeft();
        WaitForSave();
        DIR* d = ::opendir(out.c_str());
        ASSERT_NE(d, nullptr);
        std::string file;
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name).size() > 4) file = out + "/" + e->d_name;
        ::closedir(d);
        const BmpPicture bmp = ReadBmp(file);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        ASSERT_EQ(bmp.width, 102);
        ASSERT_EQ(bmp.height, 52);
        int wrong = 0;
        for (std::int32_t y = 0; y < 52; ++y)
            for (std::int32_t x = 0; x < 102; ++x)
                wrong += bmp.Colour(x, y) != host::sim::PelAt(300 + x, 200 + y);
        EXPECT_EQ(wrong, 0) << "pels of the BMP that are not the screen's";
        std::remove(file.c_str());
    }
}

// Dragged every way, past the edges and into the corners, where the read-out
// turns to stay on the screen, and moved with the right button: after each
// step nothing of an earlier one is left, and only the bands of the figures
// that changed were shown again.
TEST_F(Frame, EachStepShowsItsFiguresOnlyAndShowsAgainOnlyWhatChanged) {
    Start();
    struct Step {
        Script::Step input;
        host::Point c1, c2;
    };
    const Step steps[] = {
        {Move({100, 100}), {0, 0}, {799, 599}},
        {Down(1), {100, 100}, {100, 100}},
        {Move({40, 30}), {100, 100}, {40, 30}},
        {Move({101, 30}), {100, 100}, {101, 30}},   // two pels wide
        {Move({0, 599}), {100, 100}, {0, 599}},     // the read-out turns down
        {Move({799, 599}), {100, 100}, {799, 599}}, // and left
        {Move({799, 0}), {100, 100}, {799, 0}},
        {Move({250, 200}), {100, 100}, {250, 200}},
        {Up(1), {100, 100}, {250, 200}},
        {Move({150, 150}), {100, 100}, {250, 200}}, // the cross-hair alone
        {Down(2), {100, 100}, {250, 200}},
        {Move({140, 145}), {90, 95}, {240, 195}},
        {Move({-10, 145}), {-60, 95}, {90, 195}}, // past the left edge
    };
    std::vector<Script::Step> script;
    std::int64_t shown = 0;
    for (const Step& step : steps) {
        script.push_back(step.input);
        script.push_back([&shown, step] {
            SCOPED_TRACE(std::to_string(step.c2.x) + "," + std::to_string(step.c2.y));
            ExpectOnlyTheFigures(step.c1, step.c2);
            const std::int64_t now = host::sim::Lock().shownPels;
            // The two cross-hairs, the two frames and the plates of a step
            // come to far less than the screen.
            EXPECT_LT(now - shown, kCx * kCy / 20) << "shown again: " << now - shown;
            shown = now;
        });
    }
    script.push_back(Up(2));
    script.push_back(Key(host::kVkEsc));
    Grab(script);
    ExpectCleanExit();
}

} // namespace
