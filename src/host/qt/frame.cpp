// Dialog windows: creation from templates, modal loops, default processing,
// and the frame's handling of keys, closing and state changes.
#include "host/qt/frame.h"

#include "host/qt/core.h"
#include "host/qt/key_table.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace host::qt {
namespace {

// Keys that a dialog handles itself rather than its focused control.
bool IsDialogKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Print:
        return true;
    default:
        // F1 is left out because handleKey answers it before asking here. Everything not listed
        // stays with the focused control.
        return key >= Qt::Key_F2 && key <= Qt::Key_F24;
    }
}

// A window cannot be made an icon before the window manager has it: an
// initial state asked for before it is mapped is not honoured by every
// manager. So it is shown, and once it is on the screen the manager is
// asked to iconify it (ICCCM's WM_CHANGE_STATE, which Qt sends).
class IconifyOnceExposed : public QObject {
  public:
    IconifyOnceExposed(Hwnd frame, QWindow* window) : QObject(window), frame_(frame) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() != QEvent::Expose || !window || !window->isExposed()) return false;
        window->removeEventFilter(this);
        deleteLater();
        // Later, not inside the expose: the manager has mapped it by now.
        QTimer::singleShot(0, [frame = frame_] {
            WindowRec* rec = Find(frame);
            if (!rec || !rec->widget || !rec->minimised) return;
            rec->stateChanging = true;
            rec->widget->showMinimized();
            rec->stateChanging = false;
        });
        return false;
    }

  private:
    Hwnd frame_;
};

void ShowAsIcon(WindowRec* rec) {
    rec->stateChanging = true;
    rec->widget->show();
    rec->stateChanging = false;
    if (QWindow* window = rec->widget->windowHandle())
        window->installEventFilter(new IconifyOnceExposed(rec->handle, window));
}

// Worked out from the font so that the height is known before any layout runs. CreateDialogWindow
// both fixes the bar to this height and takes it off the client's, so the two uses must agree: a
// font 17 high gives 25.
int MenuBarHeight() {
    QFontMetrics fm(QApplication::font());
    return fm.height() + 8;
}

} // namespace

// A minimised frame reports its icon's size, or 32 by 32 without one; in any other state it
// reports the client area, not the outer window. With no client the size stays as FramePos
// initialises it.
FramePos StateOf(WindowRec* frame, std::uint32_t state) {
    FramePos pos;
    pos.state = state;
    if (state == kFrameMinimised) {
        pos.cx = frame->icon ? frame->icon->width : 32;
        pos.cy = frame->icon ? frame->icon->height : 32;
    } else if (frame->client) {
        pos.cx = frame->client->width();
        pos.cy = frame->client->height();
    }
    return pos;
}

// The widget keeps the handle, not the record: the record can be deleted while the widget still
// waits for its deferred deletion, so each handler looks it up afresh.
FrameWidget::FrameWidget(Hwnd handle, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), handle_(handle) {}

// Packs the key into Msg::Char: flags in the low word of mp1, the character in the low word of mp2
// and the virtual key in its high word, which is where DefDialogProc reads them.
void SendChar(WindowRec* frame, QKeyEvent* event, bool release) {
    std::uint16_t vk = VirtualKeyOf(event->key());
    QString text = event->text();
    std::uint16_t ch = 0;
    // Control characters and DEL are not passed on as characters, so ch stays 0 for them. Escape
    // and Enter fall under 0x20 too, hence their codes are set by hand below.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F)
        ch = text.at(0).unicode();
    if (event->key() == Qt::Key_Escape) ch = 27;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ch = 13;
    std::uint16_t flags = 0;
    if (vk != kVkNone) flags |= kCharVirtualKey;
    if (ch) flags |= kCharCharacter;
    if (release) flags |= kCharKeyUp;
    Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::AltModifier) flags |= kCharAlt;
    if (mods & Qt::ControlModifier) flags |= kCharCtrl;
    if (mods & Qt::ShiftModifier) flags |= kCharShift;
    // The procedure runs right here and may destroy the frame, so callers must not use the record
    // after SendChar returns.
    CallProc(frame->handle, Msg::Char, MakeParam(flags, 1), MakeParam(ch, vk));
}

// Returns true when the key is used up. On a press the order is accelerators, F1, Alt+Space, then
// the dialog keys, so an accelerator on Enter or F5 wins over the dialog's own handling. A false
// result leaves the key to the focused control or to the caller.
bool FrameWidget::handleKey(QKeyEvent* event, bool release) {
    WindowRec* frame = Find(handle_);
    if (!frame) return false;
    int key = event->key();
    if (!release) {
        if (TranslateAccelerator(frame, key, event->modifiers(), event->text())) return true;
        if (key == Qt::Key_F1) {
            std::uint16_t item = 0;
            // The item stays 0 when the focus is on no control of this frame.
            if (WindowRec* focus = FindByWidget(focusWidget()))
                if (focus->kind == RecKind::Control && focus->parent == handle_) item = focus->id;
            HelpForItem(frame, item);
            return true;
        }
        if (key == Qt::Key_Space && (event->modifiers() & Qt::AltModifier) && frame->windowMenu) {
            PopupWindowMenu(frame, mapToGlobal(QPoint(0, 0)));
            return true;
        }
    }
    // Only releases get this far with F1; swallowing them keeps the procedure from seeing a
    // release whose press it was never told of.
    if (key == Qt::Key_F1) return true;
    if (!IsDialogKey(key)) return false;
    SendChar(frame, event, release);
    return true;
}

// Sees the keys before the watched widget does; returning true keeps them from it. Arrows are
// tried as radio group moves first, and only without modifiers, so Shift+Down goes straight on to
// handleKey.
bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && key->modifiers() == Qt::NoModifier) {
            int step = (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) ? 1
                       : (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)  ? -1
                                                                                   : 0;
            WindowRec* rec = step ? FindByWidget(qobject_cast<QWidget*>(watched)) : nullptr;
            if (rec && rec->kind == RecKind::Control && MoveInRadioGroup(rec, step)) return true;
        }
        if (handleKey(key, event->type() == QEvent::KeyRelease)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Whatever handleKey leaves over goes to the procedure as a plain character message, so typing
// that no control took still reaches the program.
void FrameWidget::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event, false)) return;
    if (WindowRec* frame = Find(handle_)) SendChar(frame, event, false);
}

void FrameWidget::keyReleaseEvent(QKeyEvent* event) {
    if (handleKey(event, true)) return;
    if (WindowRec* frame = Find(handle_)) SendChar(frame, event, true);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // DestroyWindow sets allowClose; until then a close request only turns into a message.
    if (allowClose) {
        event->accept();
        return;
    }
    // The frame's close box: the program decides, as with the window menu's Close.
    event->ignore();
    PostMessage(handle_, Msg::Close);
}

void FrameWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    WindowRec* frame = Find(handle_);
    // Create sets stateChanging around its own showMinimized, so that change is not reported as
    // the window manager's.
    if (!frame || frame->stateChanging) return;
    bool nowMin = isMinimized();
    // Qt sends this event for maximising as well; only a change between minimised and not
    // minimised goes on.
    if (nowMin == frame->minimised) return;
    // The window manager changed the state: tell the procedure as we do for our own.
    FramePos pos = StateOf(frame, nowMin ? kFrameMinimised : kFrameRestored);
    CallProc(handle_, Msg::MinMaxFrame, PointerParam(&pos), 0);
    frame->minimised = nowMin;
}

ClientWidget::ClientWidget(Hwnd handle, QWidget* parent) : QWidget(parent), handle_(handle) {}

void ClientWidget::paintEvent(QPaintEvent* event) {
    WindowRec* frame = Find(handle_);
    if (!frame) return;
    // Only the part being painted: the rest of the layers stays as it is shown.
    const QRect part = event->rect();
    ClearOverlay(frame, part);
    CallProc(handle_, Msg::Paint, 0, 0);
    frame = Find(handle_);
    if (!frame) return;
    QPainter painter(this);
    if (!frame->overlay.isNull()) painter.drawImage(part, frame->overlay, part);
    if (!frame->direct.isNull()) painter.drawImage(part, frame->direct, part);
}

void ClientWidget::contextMenuEvent(QContextMenuEvent* event) {
    WindowRec* frame = Find(handle_);
    if (frame && frame->windowMenu) PopupWindowMenu(frame, event->globalPos());
}

namespace {

// Builds the frame, its client area and its controls, and places it, but leaves it hidden; Create
// shows it after the procedure has initialised it. The record is registered first because the
// widgets are made with its handle.
Hwnd CreateDialogWindow(Hwnd owner, WindowProc proc, const DialogTemplate& dialog, bool modal) {
    auto* rec = new WindowRec;
    rec->kind = RecKind::Frame;
    rec->proc = proc;
    rec->owner = owner;
    rec->parent = kDesktop;
    rec->id = dialog.id;
    rec->templateId = dialog.id;
    rec->modal = modal;
    rec->icon = dialog.icon;
    Hwnd h = Register(rec);

    std::uint32_t fs = dialog.frameStyle;
    // CustomizeWindowHint turns off Qt's default decorations, so the title bar and buttons come
    // only from the style bits tested below.
    Qt::WindowFlags flags = (owner > kDesktop ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (fs & kFrameTitleBar) flags |= Qt::WindowTitleHint;
    if (fs & kFrameWindowMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (fs & kFrameMinimiseButton) flags |= Qt::WindowMinimizeButtonHint;
    if (fs & kFrameMaximiseButton) flags |= Qt::WindowMaximizeButtonHint;
    QWidget* ownerWidget = nullptr;
    if (WindowRec* o = Find(owner)) ownerWidget = o->widget;
    auto* frame = new FrameWidget(h, ownerWidget, flags);
    rec->widget = frame;
    frame->setWindowTitle(QString::fromUtf8(dialog.title ? dialog.title : ""));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int width = DuX(dialog.cx);
    int height = DuY(dialog.cy);
    if (fs & kFrameActionBar) {
        rec->actionBar = new QMenuBar(frame);
        rec->actionBar->setNativeMenuBar(false);
        rec->actionBar->setFixedHeight(MenuBarHeight());
        layout->setMenuBar(rec->actionBar);
        // The template's height covers menu bar and client together: 200 pels with a bar of 25
        // leave 175 for the client. The placement below therefore uses the full height again.
        height -= MenuBarHeight();
    }
    auto* client = new ClientWidget(h, frame);
    client->setFixedSize(width, height);
    client->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(client);
    rec->client = client;
    if (!(fs & kFrameSizeBorder)) layout->setSizeConstraint(QLayout::SetFixedSize);
    client->installEventFilter(frame);

    if (fs & kFrameWindowMenu) CreateWindowMenu(rec);
    if (dialog.accelerators)
        rec->accelerators.assign(dialog.accelerators->entries.begin(),
                                 dialog.accelerators->entries.end());
    if (dialog.icon) SetWindowIcon(h, *dialog.icon);
    CreateControls(rec, dialog);

    // Place the frame: (x, y) is its lower-left corner, from the pointer or the screen.
    const QRect screen(QPoint(0, 0), DesktopSizeInQtUnits());
    int total = DuY(dialog.cy);
    int left = DuX(dialog.x);
    int bottom = DuY(dialog.y);
    if (fs & kFramePointerRelative) {
        QPoint p = QCursor::pos();
        left += p.x();
        // Turns the pointer's y, counted from the top, into a distance from the bottom. On a
        // screen 1080 high with the pointer at 300 this adds 779; with a dialog y of 0 and a
        // height of 200, top becomes 101 and the last row is the pointer's.
        bottom += screen.height() - 1 - p.y();
    }
    int top = screen.height() - bottom - total;
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow; a
    // window larger than the screen starts at 0.
    left = std::clamp(left, 0, std::max(0, screen.width() - width));
    top = std::clamp(top, 0, std::max(0, screen.height() - total));
    frame->move(left, top);
    return h;
}

void FocusFirstTabStop(WindowRec* frame) {
    for (Hwnd c : frame->controls) {
        WindowRec* rec = Find(c);
        if (rec && rec->widget && (rec->style & kTabStop) && Usable(rec->widget)) {
            rec->widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

Hwnd Create(Hwnd owner, WindowProc proc, const DialogTemplate& dialog, MsgParam createParam,
            bool modal) {
    Hwnd h = CreateDialogWindow(owner, proc, dialog, modal);
    MsgResult r = CallProc(h, Msg::InitDialog, createParam, 0);
    WindowRec* rec = Find(h);
    if (!rec) return kNoWindow;
    if (r == 0) FocusFirstTabStop(rec);
    if (rec->pendingMinimise && rec->widget) {
        rec->pendingMinimise = false;
        ShowAsIcon(rec);
    } else if ((dialog.frameStyle & kFrameVisible) && !rec->dismissed && rec->widget) {
        rec->widget->show();
    }
    return h;
}

} // namespace
} // namespace host::qt

namespace host {

using namespace host::qt;

// Enter, Esc and Close all end up as a posted Msg::Command, so the procedure gets to see the
// command before it comes back here and ends a modal dialog.
MsgResult DefDialogProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    return OnGui([&]() -> MsgResult {
        WindowRec* frame = Find(window);
        if (!frame || frame->kind != RecKind::Frame) return 0;
        switch (msg) {
        case Msg::Char: {
            std::uint16_t flags = LowWord(mp1);
            std::uint16_t vk = HighWord(mp2);
            // Releases are ignored, so one stroke gives one command.
            if (flags & kCharKeyUp) return 0;
            if (!(flags & kCharVirtualKey)) return 0;
            if (vk == kVkNewline || vk == kVkEnter) {
                std::uint16_t id = frame->defaultButton ? frame->defaultButton : kCommandOk;
                PostMessage(window, Msg::Command, id, kSourcePushButton);
                return 1;
            }
            if (vk == kVkEsc) {
                PostMessage(window, Msg::Command, kCommandCancel, kSourcePushButton);
                return 1;
            }
            return 0;
        }
        case Msg::Command:
            // A modal dialog ends with the command; a modeless one (a main window)
            // stays: closing it is its procedure's decision.
            if (frame->modal) DismissDialog(window, LowWord(mp1));
            return 0;
        case Msg::Close:
            PostMessage(window, Msg::Command, kCommandCancel, kSourceOther);
            return 0;
        default:
            return 0;
        }
    });
}

// The parent the program names is always the desktop: every dialog is a
// top-level window, placed and stacked by its owner alone.
Hwnd LoadDialog(Hwnd, Hwnd owner, WindowProc proc, const DialogTemplate& dialog,
                MsgParam createParam) {
    // Without an application object OnGui would run the job on the calling thread, and no widget
    // can be made then.
    if (!qApp) return kNoWindow;
    return OnGui([&] { return Create(owner, proc, dialog, createParam, false); });
}

// Runs a nested message loop on the GUI thread until DismissDialog marks the record. A dialog
// dismissed already in InitDialog skips both the showing and the loop, and its result is returned
// at once.
MsgResult ProcessDialog(Hwnd, Hwnd owner, WindowProc proc, const DialogTemplate& dialog,
                        MsgParam createParam) {
    if (!qApp) return kDialogError;
    return OnGui([&]() -> MsgResult {
        Hwnd h = Create(owner, proc, dialog, createParam, true);
        WindowRec* rec = Find(h);
        if (!rec) return kDialogError;
        if (!rec->dismissed && rec->widget) {
            rec->widget->setWindowModality(Qt::ApplicationModal);
            rec->widget->show();
            rec->widget->raise();
            rec->widget->activateWindow();
        }
        // The record is looked up on each round because a dispatched message may have destroyed
        // the dialog.
        while ((rec = Find(h)) && !rec->dismissed) {
            QueuedMsg m;
            if (!GetMessage(&m)) {
                PostQuitMessage(); // the program is ending: its own loop must see it too
                break;
            }
            DispatchMessage(m);
        }
        rec = Find(h);
        // Read before DestroyWindow, which deletes the record. A record already gone gives
        // kDialogError.
        MsgResult result = rec ? rec->result : kDialogError;
        DestroyWindow(h);
        // The owner takes the keyboard back: focus it got while the dialog was
        // up went on to the dialog, and a dialog that closed before the desktop
        // had shown it never took it; nothing else moves the focus again.
        if (WindowRec* o = Find(owner); o && o->widget && o->widget->isVisible() && !o->minimised)
            o->widget->activateWindow();
        return result;
    });
}

// Only marks and hides. ProcessDialog destroys a modal dialog once its loop sees the mark; a
// modeless one keeps its record until DestroyWindow is called.
void DismissDialog(Hwnd dialog, MsgResult result) {
    OnGui([&] {
        WindowRec* rec = Find(dialog);
        if (!rec || rec->kind != RecKind::Frame) return;
        rec->dismissed = true;
        rec->result = result;
        if (rec->widget) rec->widget->hide();
    });
}

void DestroyWindow(Hwnd window) {
    OnGui([&] {
        WindowRec* rec = Find(window);
        if (!rec) return;
        if (rec->kind == RecKind::Control) {
            // Deletion is deferred because the call may come from one of the widget's own event
            // handlers.
            if (rec->widget) rec->widget->deleteLater();
            if (WindowRec* frame = Find(rec->parent)) std::erase(frame->controls, window);
            Unregister(window);
            return;
        }
        // The procedure hears of the end while its controls and timers still exist. The record is
        // looked up again afterwards, since the procedure may have removed it.
        CallProc(window, Msg::Destroy, 0, 0);
        rec = Find(window);
        if (!rec) return;
        for (auto& [id, timer] : rec->timers)
            delete timer;
        rec->timers.clear();
        // Only the records go here; the control widgets are children of the client and are deleted
        // with the frame.
        for (Hwnd c : rec->controls)
            Unregister(c);
        ForgetPresentationSpaces(window);
        if (auto* frame = static_cast<FrameWidget*>(rec->widget.data())) {
            frame->allowClose = true;
            frame->hide();
            frame->releaseNativeWindow();
            frame->deleteLater();
        }
        // Comes last, because rec is used up to this point and is deleted here.
        Unregister(window);
    });
}

} // namespace host
