// Presentation spaces of windows. What the procedure draws in its paint lands
// in an overlay of the client area, rebuilt at every paint. What is drawn
// outside a paint (a worker filling the progress strip) goes to a second layer
// that shows at once, over the paint, until the program invalidates the window,
// just as a drawing on the screen lasts until the window is repainted.
#include "host/paint.h"
#include "host/qt/core.h"
#include "host/qt/picture.h"

#include <QPainter>

#include <atomic>
#include <map>
#include <mutex>

namespace host::qt {
namespace {

struct PsRec {
    Hwnd window = kNoWindow;
    bool painting = false; // made by BeginPaint: the paint shows it anyway
};
std::mutex gPsMutex;
std::map<Hps, PsRec> gSpaces;
std::atomic<std::uintptr_t> gNextPs{0x100};

bool Lookup(Hps ps, PsRec* out) {
    std::lock_guard lock(gPsMutex);
    auto it = gSpaces.find(ps);
    if (it == gSpaces.end()) return false;
    *out = it->second;
    return true;
}

Hps Make(Hwnd window, bool painting) {
    return OnGui([&]() -> Hps {
        WindowRec* rec = FrameOf(Find(window));
        if (!rec || !rec->client) return kNoPs;
        const Hps ps{gNextPs++};
        std::lock_guard lock(gPsMutex);
        gSpaces[ps] = PsRec{rec->handle, painting};
        return ps;
    });
}

// Draws on the overlay of the PS's window, on the GUI thread. A drawing from
// another thread outside a paint (the progress strip, row by row) is queued
// without waiting and shown with the others of its frame: the worker is not
// held up by a round trip per row.
template <class Draw> void DrawOn(Hps ps, Draw draw) {
    PsRec info;
    if (!Lookup(ps, &info)) return;
    auto run = [info, draw] {
        WindowRec* frame = Find(info.window);
        if (!frame || !frame->client) return;
        QSize size = frame->client->size();
        QImage& layer = info.painting ? frame->overlay : frame->direct;
        if (layer.size() != size) {
            layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
        }
        QRect touched;
        {
            QPainter painter(&layer);
            touched = draw(painter, size.height());
        }
        // Only what was drawn is shown again: a whole-window update would
        // lay out and paint every control of the panel for each strip step.
        if (!info.painting) frame->client->update(touched);
    };
    if (!info.painting && qApp && !OnGuiThread())
        PostDrawing(run);
    else
        OnGui(run);
}

void Fill(Hps ps, const Rect& r, Rgb colour) {
    DrawOn(ps, [r, colour](QPainter& p, int height) {
        const QRect rect(r.left, height - r.top, r.right - r.left, r.top - r.bottom);
        p.fillRect(rect, QColor::fromRgb(0xFF000000u | colour));
        return rect;
    });
}

} // namespace

void ClearOverlay(WindowRec* frame, const QRect& part) {
    if (frame->overlay.isNull()) return;
    QPainter painter(&frame->overlay);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(part, Qt::transparent);
}

void ClearDirect(WindowRec* frame) {
    frame->direct = QImage();
}

void ClearDirect(WindowRec* frame, const QRect& part) {
    if (frame->direct.isNull()) return;
    QPainter painter(&frame->direct);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(part, Qt::transparent);
}

void InstallPainter() {
    SetFillRectHandler(Fill);
    SetFillCircleHandler([](Hps ps, Point centre, std::int32_t radius, Rgb colour) {
        DrawOn(ps, [centre, radius, colour](QPainter& p, int height) {
            const QColor c = QColor::fromRgb(0xFF000000u | colour);
            p.setPen(c);
            p.setBrush(c);
            const QPoint at(centre.x, height - centre.y);
            p.drawEllipse(at, radius, radius);
            return QRect(at.x() - radius, at.y() - radius, 2 * radius + 1, 2 * radius + 1);
        });
    });
}

void ForgetPresentationSpaces(Hwnd window) {
    std::lock_guard lock(gPsMutex);
    std::erase_if(gSpaces, [&](const auto& e) { return e.second.window == window; });
}

} // namespace host::qt

namespace host {

using namespace host::qt;

Hps BeginPaint(Hwnd window) {
    return Make(window, true);
}
Hps GetWindowPs(Hwnd window) {
    return Make(window, false);
}

void EndPaint(Hps ps) {
    ReleasePs(ps);
}

void ReleasePs(Hps ps) {
    std::lock_guard lock(gPsMutex);
    gSpaces.erase(ps);
}

void DrawPicture(Hps ps, const Picture& picture, Point at) {
    QImage image = ToImage(picture);
    if (image.isNull()) return;
    DrawOn(ps, [image, at](QPainter& p, int height) {
        const QPoint topLeft(at.x, height - at.y - image.height());
        p.drawImage(topLeft, image);
        return QRect(topLeft, image.size());
    });
}

} // namespace host
