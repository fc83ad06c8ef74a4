// Inside the Qt backend: the window records behind handles, and running code
// on the GUI thread.
#pragma once
#include "host/clipboard.h"
#include "host/help.h"
#include "host/menu.h"
#include "host/templates.h"
#include "host/window.h"
#include "host/wiring/backends.h"

#include <QApplication>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

class QTimer;
class QMenu;
class QMenuBar;

namespace host::qt {

enum class RecKind { Frame, Control };

struct WindowRec {
    Hwnd handle = kNoWindow;
    RecKind kind = RecKind::Frame;
    QPointer<QWidget> widget; // frame: the top-level widget; control: the control
    Hwnd parent = kNoWindow;  // control: its frame
    Hwnd owner = kNoWindow;
    std::uint16_t id = 0;

    // Frames
    WindowProc proc = nullptr;
    QPointer<QWidget> client; // parent of the controls, what the frame's PS covers
    QMenuBar* actionBar = nullptr;
    QMenu* windowMenu = nullptr;
    std::vector<Accelerator> accelerators;
    std::vector<Hwnd> controls; // in template order
    std::map<std::uint16_t, QTimer*> timers;
    std::uint16_t templateId = 0;
    std::uint16_t defaultButton = 0;
    bool modal = false;
    bool dismissed = false;
    MsgResult result = 0;
    bool minimised = false;
    bool stateChanging = false; // our own minimise/restore is under way
    // Minimised while it was being created: it appears as an icon once its
    // initialisation is over (minimising a window that was never mapped leaves
    // X11 telling us later that it is minimised, whatever happened since).
    bool pendingMinimise = false;
    QImage overlay;          // what the procedure drew in its last paint
    QImage direct;           // drawn outside a paint: stays until invalidated
    QRegion marked;          // invalidated and not yet repainted by UpdateWindow
    Hhelp help = kNoHelp;    // the associated help instance
    void* user = nullptr;    // the program's own state of the frame
    const Picture* icon = nullptr;

    // Controls
    ControlKind control = ControlKind::StaticText;
    std::uint32_t style = 0;
    std::size_t group = 0;      // index in the frame's controls of its group's first
    bool settingText = false;   // the program is setting the text
    std::int16_t scrollPos = 0; // the position the program gave a scroll bar
};

// The record of a handle; nullptr when it does not exist. GUI thread only.
WindowRec* Find(Hwnd window);
WindowRec* FindByWidget(const QWidget* widget);
Hwnd Register(WindowRec* rec); // takes ownership
void Unregister(Hwnd window);  // deletes the record (not its widget)
std::vector<Hwnd> AllFrames();

// The frame a control belongs to (the frame itself for a frame).
WindowRec* FrameOf(WindowRec* rec);
WindowRec* Control(Hwnd dialog, std::uint16_t id);

bool OnGuiThread();

// Enabling and disabling: a disabled widget takes no input at once but is
// drawn disabled only when it stays so for a while (held_back.cpp).
void SetUsable(QWidget* w, bool usable);
bool Usable(const QWidget* w);
// Keeps Qt from painting on a display it cannot draw on (unpaintable_display.cpp).
void GuardUnpaintableDisplay();

// Runs a job on the GUI thread while the caller waits (registry.cpp). The job
// travels through a queue of our own, guarded by a standard mutex, and the GUI
// thread is woken by an event; so the thread checker sees every hand-over.
void RunOnGui(const std::function<void()>& job);
// Queues a job for the GUI thread without waiting for it; it runs in order
// with the jobs of RunOnGui.
void PostOnGui(std::function<void()> job);
// Queues a drawing from another thread outside a paint: shown with the
// others of its frame, after every job queued before it (gui_jobs.cpp).
void PostDrawing(std::function<void()> draw);
// Sets the GUI thread's side up (Initialize calls it on the GUI thread).
void StartJobRunner();

// Runs f on the GUI thread; the caller waits for its result.
template <class F> auto OnGui(F&& f) -> decltype(f()) {
    using R = decltype(f());
    if (OnGuiThread() || !qApp) return f();
    if constexpr (std::is_void_v<R>) {
        RunOnGui([&] { f(); });
    } else {
        R r{};
        RunOnGui([&] { r = f(); });
        return r;
    }
}

// Calls the window procedure of a frame (GUI thread); 0 when there is none.
MsgResult CallProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2);
// Sends a control's notification to its frame.
void Notify(WindowRec* control, std::uint16_t code);

// Dialog units to pels, in the font the dialogs use.
int DuX(int du);
int DuY(int du);

// "~" marks a mnemonic; Qt wants "&" (and "&&" for a real ampersand).
QString MnemonicText(const char* text);

// Posts one message per (window, timer) at most: a timer that fires while its
// message still waits is not queued twice.
bool PostTimer(Hwnd window, std::uint16_t id);
// A stopped timer leaves no message behind.
void DropTimerMessages(Hwnd window, std::uint16_t id);

// Pumps the desktop's events once (waiting for one when `wait`).
void ProcessDesktopEvents(bool wait);

// Builds the window menu and the accelerators of a frame (menus.cpp).
void CreateWindowMenu(WindowRec* frame);
void PopupWindowMenu(WindowRec* frame, QPoint globalPos);
// True when the key matched an accelerator of the frame (its command is posted).
bool TranslateAccelerator(WindowRec* frame, int qtKey, Qt::KeyboardModifiers mods,
                          const QString& text);

// F1 in a frame: shows the help for the control or menu item (help.cpp).
void HelpForItem(WindowRec* frame, std::uint16_t item);

// The state record that Msg::MinMaxFrame reports for a frame (frame.cpp).
FramePos StateOf(WindowRec* frame, std::uint32_t state);

// Drops what presentation spaces drew on the frame (paint.cpp).
void ClearOverlay(WindowRec* frame, const QRect& part);
// Drops what was drawn outside paints (the window is to be repainted whole).
void ClearDirect(WindowRec* frame);
// Clears the drawings made outside a paint within part (the client's own
// coordinates).
void ClearDirect(WindowRec* frame, const QRect& part);
void InstallPainter();
void InstallBoxes();
// The event loop, post function, clipboard and thread waits the desktop
// backend is lent (desktop_qt.cpp).
wiring::WindowSystem LentToDesktop();
// Offers the picture on the clipboard; an empty one empties it (clipboard_qt.cpp).
bool OfferOnClipboard(const ClipboardPicture& picture);
// A pointer message posted to the desktop, handed to the input hooks in turn
// (desktop_input.cpp).
void PostDesktopInput(std::uint32_t msg, MsgParam mp1);
// The whole desktop's size in Qt's units (device pels over the scale factor):
// what window placement and coordinate conversion go by.
QSize DesktopSizeInQtUnits();
void ForgetPresentationSpaces(Hwnd window);

} // namespace host::qt
