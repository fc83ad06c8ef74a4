// Window text, visibility, enabling, position, frame state, repainting, timers.
#include "host/qt/core.h"
#include "host/desktop.h"
#include "host/qt/picture.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace host::qt {
namespace {

// Program coordinates count y upwards from the bottom edge, while Qt counts downwards from the
// top. Frames and the pointer are flipped against this height, controls against the height of
// their frame's client.
int ScreenHeight() {
    return DesktopSizeInQtUnits().height();
}

// The text a control shows, with "~" for its mnemonic as the program wrote it.
QString ProgramText(const QString& shown) {
    QString out;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The pair is tested before the single ampersand, and the extra ++i steps over its second
        // half: "&Save && E&xit" becomes "~Save & E~xit".
        if (shown[i] == u'&' && i + 1 < shown.size() && shown[i + 1] == u'&') {
            out += u'&';
            ++i;
        } else if (shown[i] == u'&') {
            out += u'~';
        } else {
            out += shown[i];
        }
    }
    return out;
}

// A frame is drawn on its client widget, a control on its own widget. The result can be null, so
// callers check it.
QWidget* Surface(WindowRec* rec) {
    return rec->kind == RecKind::Frame ? rec->client.data() : rec->widget.data();
}

} // namespace
} // namespace host::qt

namespace host {

using namespace host::qt;

bool SetWindowText(Hwnd window, const char* text) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec || !rec->widget) return false;
        // A null text empties a title or an entry field; labels and buttons hand the pointer
        // itself to MnemonicText.
        QString t = QString::fromUtf8(text ? text : "");
        if (rec->kind == RecKind::Frame) {
            rec->widget->setWindowTitle(t);
            return true;
        }
        if (auto* e = qobject_cast<QLineEdit*>(rec->widget.data())) {
            // The notification follows every text the program puts in, changed
            // or not, so a caller that expects it is never left waiting for it.
            rec->settingText = true;
            // Qt emits textChanged from inside setText, and only if the text differs. The flag is
            // up for just that call and down again before Notify runs.
            e->setText(t);
            rec->settingText = false;
            Notify(rec, kEntryChanged);
        } else if (auto* l = qobject_cast<QLabel*>(rec->widget.data())) {
            l->setText(MnemonicText(text));
        } else if (auto* b = qobject_cast<QAbstractButton*>(rec->widget.data())) {
            b->setText(MnemonicText(text));
        } else {
            return false;
        }
        return true;
    });
}

std::size_t GetWindowText(Hwnd window, char* buffer, std::size_t size) {
    return OnGui([&]() -> std::size_t {
        if (!buffer || size == 0) return 0;
        // Terminated before the lookup, so an unknown window still leaves an empty string. A
        // result of 0 therefore means either no window or no text.
        buffer[0] = 0;
        WindowRec* rec = Find(window);
        if (!rec || !rec->widget) return 0;
        QString t;
        if (rec->kind == RecKind::Frame)
            t = rec->widget->windowTitle();
        else if (auto* e = qobject_cast<QLineEdit*>(rec->widget.data()))
            t = e->text();
        else if (auto* l = qobject_cast<QLabel*>(rec->widget.data()))
            t = ProgramText(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(rec->widget.data()))
            t = ProgramText(b->text());
        QByteArray bytes = t.toUtf8();
        // size counts UTF-8 bytes including the terminator: "Hello" into a buffer of 4 gives "Hel"
        // and returns 3.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), size - 1);
        std::memcpy(buffer, bytes.constData(), n);
        buffer[n] = 0;
        return n;
    });
}

namespace {
// Runs f on the window's widget; false when the window does not exist.
template <class F> bool WithWidget(Hwnd window, F&& f) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        // f's own answer is passed on, so false from a query such as IsWindowVisible can also mean
        // that there is no such window.
        return rec && rec->widget && f(rec->widget.data());
    });
}
} // namespace

bool ShowWindow(Hwnd window, bool visible) {
    return WithWidget(window, [&](QWidget* w) {
        // setVisible also sets Qt's explicit show/hide attribute, which MinimiseWindow tests to
        // recognise a frame that has not been shown yet.
        w->setVisible(visible);
        return true;
    });
}

bool IsWindowVisible(Hwnd window) {
    // A control counts as visible when it is not hidden, whether or not its frame is shown.
    return WithWidget(window, [](QWidget* w) { return !w->isHidden(); });
}

bool EnableWindow(Hwnd window, bool enabled) {
    return WithWidget(window, [&](QWidget* w) {
        SetUsable(w, enabled);
        return true;
    });
}

bool IsWindowEnabled(Hwnd window) {
    return WithWidget(window, [](QWidget* w) { return Usable(w); });
}

void SetFocus(Hwnd window) {
    OnGui([&] {
        WindowRec* rec = Find(window);
        // In a window that is not active Qt only remembers this widget as the window's focus
        // widget, which is what QueryFocus falls back on.
        if (rec && rec->widget) rec->widget->setFocus(Qt::OtherFocusReason);
    });
}

Hwnd QueryFocus() {
    return OnGui([&] {
        // Without an active window (no window manager, a test) the focus is what
        // a frame would give it when it became active.
        QWidget* focus = QApplication::focusWidget();
        for (Hwnd h : AllFrames()) {
            // Frames are consulted only while no focus is known; the first one that remembers a
            // focus widget decides.
            if (focus) break;
            if (WindowRec* frame = Find(h); frame && frame->widget)
                focus = frame->widget->focusWidget();
        }
        WindowRec* rec = FindByWidget(focus);
        return rec ? rec->handle : kNoWindow;
    });
}

bool QueryWindowPos(Hwnd window, WindowRect* pos) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec || !rec->widget || !pos) return false;
        QRect g = rec->widget->geometry();
        int parentHeight = ScreenHeight();
        if (rec->kind == RecKind::Control) {
            WindowRec* frame = Find(rec->parent);
            parentHeight = frame && frame->client ? frame->client->height() : 0;
        }
        pos->x = g.x();
        // The distance from the parent's bottom edge to the window's: in a parent 400 high, a
        // control at Qt y 100 with height 50 has y 250.
        pos->y = parentHeight - g.y() - g.height();
        pos->cx = g.width();
        pos->cy = g.height();
        return true;
    });
}

bool QueryWindowRect(Hwnd window, Rect* rect) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        // For a frame this measures the client area, not the outer widget whose geometry
        // QueryWindowPos reports.
        QWidget* w = rec ? Surface(rec) : nullptr;
        if (!w || !rect) return false;
        *rect = Rect{0, 0, w->width(), w->height()};
        return true;
    });
}

bool SetWindowPos(Hwnd window, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                  std::uint32_t flags) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec || !rec->widget) return false;
        QRect g = rec->widget->geometry();
        if (flags & kPosSize) g.setSize(QSize(cx, cy));
        int parentHeight = ScreenHeight();
        if (rec->kind == RecKind::Control) {
            WindowRec* frame = Find(rec->parent);
            parentHeight = frame && frame->client ? frame->client->height() : 0;
        }
        int left = (flags & kPosMove) ? x : g.x();
        // Taken from the widget's present height, as g may already hold the new one. A control
        // that is only resized thus keeps its bottom edge: parent 400, Qt y 100, height 50 give
        // bottom 250, and a new height of 80 puts the top at 400 - 250 - 80 = 70.
        int bottom = (flags & kPosMove) ? y : parentHeight - g.y() - rec->widget->height();
        g.moveTo(left, parentHeight - bottom - g.height());
        if (rec->kind == RecKind::Frame)
            rec->widget->move(g.topLeft());
        else
            rec->widget->setGeometry(g);
        return true;
    });
}

namespace {

// Tells the frame's procedure the coming state first; the frame's record
// afterwards, nullptr when there is none (any more).
WindowRec* Announce(Hwnd frame, std::uint32_t state) {
    WindowRec* rec = Find(frame);
    if (!rec || rec->kind != RecKind::Frame || !rec->widget) return nullptr;
    FramePos pos = StateOf(rec, state);
    CallProc(frame, Msg::MinMaxFrame, PointerParam(&pos), 0);
    // The procedure may have destroyed the frame during the call, so the earlier record pointer
    // must not be used again; the handle is looked up afresh.
    rec = Find(frame);
    return rec && rec->widget ? rec : nullptr;
}

void Show(WindowRec* rec, void (QWidget::*show)()) {
    // Raised only while Qt's call runs, so that code reached from inside it can tell this state
    // change from others.
    rec->stateChanging = true;
    (rec->widget->*show)();
    rec->stateChanging = false;
}

} // namespace

bool MinimiseWindow(Hwnd frame) {
    return OnGui([&] {
        WindowRec* rec = Announce(frame, kFrameMinimised);
        if (!rec) return false;
        rec->minimised = true;
        // showMinimized would make a frame appear that the program has not shown yet. For such a
        // frame the wish is only recorded, and IsWindowMinimised already answers true.
        if (!rec->widget->isVisible() &&
            !rec->widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            rec->pendingMinimise = true;
            return true;
        }
        Show(rec, &QWidget::showMinimized);
        return true;
    });
}

bool RestoreWindow(Hwnd frame) {
    return OnGui([&] {
        WindowRec* rec = Announce(frame, kFrameRestored);
        if (!rec) return false;
        rec->minimised = false;
        // Drops a minimise still waiting for the first show, which would otherwise contradict the
        // restore. showNormal below also makes a hidden frame visible.
        rec->pendingMinimise = false;
        Show(rec, &QWidget::showNormal);
        return true;
    });
}

bool IsWindowMinimised(Hwnd frame) {
    return OnGui([&] {
        WindowRec* rec = Find(frame);
        return rec && rec->minimised;
    });
}

void SetWindowUser(Hwnd frame, void* user) {
    OnGui([&] {
        if (WindowRec* rec = Find(frame)) rec->user = user;
    });
}

void* WindowUser(Hwnd frame) {
    return OnGui([&]() -> void* {
        WindowRec* rec = Find(frame);
        return rec ? rec->user : nullptr;
    });
}

bool SetWindowIcon(Hwnd frame, const Picture& icon) {
    return OnGui([&] {
        WindowRec* rec = Find(frame);
        if (!rec || !rec->widget) return false;
        // Only the address is kept, so the caller's picture must live as long as the record may
        // use it.
        rec->icon = &icon;
        rec->widget->setWindowIcon(QIcon(QPixmap::fromImage(ToImage(icon))));
        return true;
    });
}

void InvalidateWindow(Hwnd window) {
    OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec || !rec->widget) return;
        if (WindowRec* frame = FrameOf(rec)) ClearDirect(frame);
        rec->widget->update();
        if (QWidget* w = Surface(rec)) {
            w->update();
            rec->marked = w->rect();
        }
        if (rec->kind == RecKind::Frame)
            for (Hwnd c : rec->controls)
                if (WindowRec* child = Find(c); child && child->widget) child->widget->update();
    });
}

void InvalidateRect(Hwnd window, const Rect& part) {
    OnGui([&] {
        WindowRec* rec = Find(window);
        QWidget* w = rec && rec->widget ? Surface(rec) : nullptr;
        if (!w) return;
        // Lower-left origin, as every rectangle of the program.
        const QRect q(part.left, w->height() - part.top, part.right - part.left,
                      part.top - part.bottom);
        if (WindowRec* frame = FrameOf(rec)) ClearDirect(frame, q);
        w->update(q);
        rec->marked += q;
    });
}

void UpdateWindow(Hwnd window) {
    OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec) return;
        QWidget* w = Surface(rec);
        if (!w) return;
        // Only what was marked: a whole repaint would draw every control again.
        const QRegion marked = std::exchange(rec->marked, QRegion());
        w->repaint(marked.isEmpty() ? QRegion(w->rect()) : marked);
    });
}

bool StartTimer(Hwnd window, std::uint16_t id, std::uint32_t milliseconds) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec || rec->kind != RecKind::Frame || !rec->widget) return false;
        // A reference into the map: a new id gets a null entry that is filled in below, while a
        // known id keeps its timer and is merely restarted with the new interval.
        QTimer*& timer = rec->timers[id];
        if (!timer) {
            // The widget is the parent, so Qt deletes the timer along with it.
            timer = new QTimer(rec->widget);
            QObject::connect(timer, &QTimer::timeout, timer,
                             [window, id] { PostTimer(window, id); });
        }
        // QTimer takes a signed int: 0xFFFFFFFF is cut to 0x7FFFFFFF instead of turning negative.
        timer->start(static_cast<int>(std::min<std::uint32_t>(milliseconds, 0x7FFFFFFF)));
        return true;
    });
}

bool StopTimer(Hwnd window, std::uint16_t id) {
    return OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec) return false;
        auto it = rec->timers.find(id);
        if (it == rec->timers.end()) return false;
        delete it->second;
        rec->timers.erase(it);
        // Done after the timer is deleted, so that no further timeout can queue a message behind
        // the clean-up.
        DropTimerMessages(window, id);
        return true;
    });
}

Point QueryPointerPos() {
    Point desktop;
    if (QueryDesktopPointerPos(&desktop)) return desktop;
    return OnGui([&] {
        QPoint p = QCursor::pos();
        // The pointer is on a pixel row, not an edge, hence the extra 1: on a desktop 1080 high,
        // Qt's row 0 becomes 1079 and row 1079 becomes 0.
        return Point{p.x(), ScreenHeight() - 1 - p.y()};
    });
}

} // namespace host
