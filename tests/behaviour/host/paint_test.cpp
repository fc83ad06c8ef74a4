// Presentation spaces: fills from another thread show on the window, lower-left
// origin; each paint starts afresh.
#include "fixture.h"

#include "host/paint.h"
#include "host/qt/core.h"

#include <atomic>
#include <vector>

namespace hosttest {
namespace {

QImage Shot(Hwnd w) {
    host::qt::WindowRec* rec = host::qt::Find(w);
    return rec->client->grab().toImage();
}

// Fills the rectangles red on w from a worker thread, outside a paint, and
// waits until the worker is done.
void FillRedFromAWorker(Hwnd w, std::vector<Rect> rects) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        Hps ps = GetWindowPs(w);
        for (const Rect& r : rects)
            FillRect(ps, r, kRed);
        ReleasePs(ps);
        done = true;
    });
    EXPECT_TRUE(ht::PumpUntil([&] { return done.load(); }));
    worker.join();
}

TEST_F(HostTest, FillFromAWorkerThreadShowsAtTheTopStrip) {
    Hwnd w = Open();
    ShowWindow(w, true);
    Rect client;
    ASSERT_TRUE(QueryWindowRect(w, &client));
    FillRedFromAWorker(w, {Rect{0, client.top - 4, client.right / 2, client.top}});
    QImage image = Shot(w); // a paint in between keeps it
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(client.right / 2 - 1, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(image.pixel(client.right / 2, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(image.pixel(1, 4) & 0xFFFFFF, 0xFF0000u);
    InvalidateWindow(w); // repainting the whole window takes it away
    EXPECT_NE(Shot(w).pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
}

// Marking a part for repainting takes away what was drawn there outside a
// paint, and only there.
TEST_F(HostTest, InvalidatingAPartClearsOnlyThatPart) {
    Hwnd w = Open();
    ShowWindow(w, true);
    Rect client;
    ASSERT_TRUE(QueryWindowRect(w, &client));
    // The top strip, and the lower-left corner.
    FillRedFromAWorker(w, {Rect{0, client.top - 4, client.right, client.top}, Rect{0, 0, 4, 4}});
    InvalidateRect(w, Rect{0, client.top - 4, client.right, client.top});
    UpdateWindow(w);
    const QImage image = Shot(w);
    EXPECT_NE(image.pixel(1, 1) & 0xFFFFFF, 0xFF0000u) << "the strip stayed";
    EXPECT_NE(image.pixel(client.right - 1, 3) & 0xFFFFFF, 0xFF0000u) << "the strip stayed";
    EXPECT_EQ(image.pixel(1, image.height() - 2) & 0xFFFFFF, 0xFF0000u) << "the corner went";
}

// What a worker has drawn on w so far, as the GUI thread holds it.
QRgb DrawnAt(Hwnd w, int x, int y) {
    host::qt::WindowRec* rec = host::qt::Find(w);
    return rec->direct.isNull() ? 0 : rec->direct.pixel(x, y) & 0xFFFFFF;
}

TEST_F(HostTest, WorkerDrawingsComeBeforeItsNextCallAndNoneIsLeftUnshown) {
    Hwnd w = Open();
    ShowWindow(w, true);
    Rect client;
    ASSERT_TRUE(QueryWindowRect(w, &client));
    const Rect strip{0, client.top - 4, client.right, client.top};
    // Rows of drawings in bursts, each burst ending in a call the GUI thread
    // answers: it must see the burst's last colour drawn, whatever the pace.
    struct Burst {
        int fills;
        Rgb last;
    } const bursts[] = {{1, kRed}, {2, kBlack}, {500, kGreen}, {3, kRed}, {2000, kBlack}};
    std::vector<QRgb> seen;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        Hps ps = GetWindowPs(w);
        for (const Burst& b : bursts) {
            for (int i = 1; i < b.fills; ++i)
                FillRect(ps, strip, i % 2 ? kYellow : kWhite);
            FillRect(ps, strip, b.last);
            seen.push_back(host::qt::OnGui([&] { return DrawnAt(w, 1, 1); }));
        }
        // The last drawing with nothing after it: shown all the same.
        FillRect(ps, strip, kWhite);
        FillRect(ps, strip, kGreen);
        ReleasePs(ps);
        done = true;
    });
    ASSERT_TRUE(ht::PumpUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_EQ(seen.size(), std::size(bursts));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], bursts[i].last & 0xFFFFFF) << "burst " << i;
    EXPECT_TRUE(ht::PumpUntil([&] { return DrawnAt(w, 1, 1) == (kGreen & 0xFFFFFF); }, 100));
    EXPECT_EQ(Shot(w).pixel(1, 1) & 0xFFFFFF, kGreen & 0xFFFFFF);
}

// A procedure that paints a strip while asked to.
std::atomic<bool> gPaintStrip{false};
MsgResult StripProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    if (msg == Msg::Paint) {
        Hps ps = BeginPaint(window);
        Rect r;
        QueryWindowRect(window, &r);
        if (gPaintStrip) FillRect(ps, Rect{0, r.top - 4, r.right, r.top}, kRed);
        FillRect(ps, Rect{0, 0, 3, 2}, kGreen); // lower-left corner
        EndPaint(ps);
        return 0;
    }
    return DefDialogProc(window, msg, mp1, mp2);
}

TEST_F(HostTest, PaintDrawsInWindowCoordinatesFromTheLowerLeft) {
    window_ = LoadDialog(kDesktop, kDesktop, StripProc, kPanel, 0);
    ShowWindow(window_, true);
    gPaintStrip = true;
    QImage on = Shot(window_);
    int h = on.height();
    EXPECT_EQ(on.pixel(5, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(on.pixel(5, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(on.pixel(5, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(on.pixel(0, h - 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(on.pixel(2, h - 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_NE(on.pixel(3, h - 1) & 0xFFFFFF, 0x00FF00u);
    gPaintStrip = false;
    QImage off = Shot(window_);
    EXPECT_NE(off.pixel(5, 0) & 0xFFFFFF, 0xFF0000u); // the next paint no longer has it
}

} // namespace
} // namespace hosttest
