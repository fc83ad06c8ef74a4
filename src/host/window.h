// Windows, message queues and window procedures.
//
// Every thread that uses windows registers itself (Initialize) and creates a
// message queue. Messages are posted to a window (they go to the queue of the
// thread that owns it) or sent (the window procedure runs at once; from another
// thread it runs on the window's thread while the sender waits). The program's
// loop takes messages with GetMessage and hands them to DispatchMessage.
//
// Every call in this header may be made from any thread: calls that touch a
// window are carried out on the thread that owns the window while the caller
// waits, so a worker thread can enable controls or set texts directly.
//
// Coordinates have their origin at the lower-left corner of the parent (of the
// screen for top-level windows), y upward; the backend converts at its edge.
#pragma once
#include "host/templates.h"
#include "host/types.h"

#include <cstddef>
#include <cstdint>

namespace host {

// ---------------------------------------------------------------------------
// Message parameters and results

using MsgParam = std::uintptr_t;
using MsgResult = std::uintptr_t;

constexpr MsgParam MakeParam(std::uint16_t low, std::uint16_t high) {
    return static_cast<MsgParam>(low) | (static_cast<MsgParam>(high) << 16);
}
constexpr std::uint16_t LowWord(MsgParam p) {
    return static_cast<std::uint16_t>(p & 0xFFFF);
}
constexpr std::uint16_t HighWord(MsgParam p) {
    return static_cast<std::uint16_t>((p >> 16) & 0xFFFF);
}
template <class T> MsgParam PointerParam(T* p) {
    return reinterpret_cast<MsgParam>(p);
}
template <class T> T* ParamPointer(MsgParam p) {
    return reinterpret_cast<T*>(p);
}
// A handle that travels in a message, and back.
template <class Tag> constexpr MsgParam HandleParam(Handle<Tag> h) {
    return h.v;
}
template <class H> constexpr H ParamHandle(MsgParam p) {
    return H{p};
}

using WindowProc = MsgResult (*)(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2);

// ---------------------------------------------------------------------------
// Message numbers

namespace Msg {
enum : std::uint32_t {
    Null = 0x0000,
    // mp1: the creation parameter given to LoadDialog/ProcessDialog; mp2: 0.
    // Result 0: the host gives the focus to the first tab stop.
    InitDialog = 0x0001,
    Destroy = 0x0002,
    // Sent when the window is to be painted. Call BeginPaint/EndPaint inside.
    Paint = 0x0003,
    // The window's close action (window menu "Close", the frame's close box).
    // Default dialog processing posts Command kCommandCancel to the window.
    Close = 0x0004,
    // Ends GetMessage's loop: GetMessage returns false when it takes it.
    Quit = 0x0005,
    // mp1: low 16 the command id; mp2: low 16 the source (CommandSource).
    Command = 0x0010,
    // A control's notification. mp1: low 16 the control id, high 16 the code
    // (kEntryChanged, kButtonClicked, ...); mp2: the control's handle.
    Control = 0x0011,
    // A vertical scroll bar's report. mp1: low 16 the bar's id; mp2: low 16 the
    // slider position, high 16 the scroll command (ScrollCommand).
    VScroll = 0x0012,
    // A key. mp1: low 16 the CharFlags, high 16 the repeat count (1);
    // mp2: low 16 the character code (0 when none), high 16 the VirtualKey
    // (kVkNone when none). Default dialog processing turns Enter into the
    // default button's command (kCommandOk when there is none) and Esc into
    // kCommandCancel; dialog navigation keys are handled by the host first.
    Char = 0x0013,
    // mp1: low 16 the timer id. Posted once per interval while the timer runs.
    Timer = 0x0014,
    // Sent just before a pull-down opens. mp1: low 16 the pull-down's id
    // (kWindowMenuId for the window menu); mp2: the pull-down's Hmenu.
    InitMenu = 0x0015,
    // The help manager could not do what was asked. mp1: the error code
    // (kHelpError...); mp2: 0. Sent to the window help is associated with.
    HelpError = 0x0016,
    // Sent before the frame is minimised, maximised or restored.
    // mp1: PointerParam(const FramePos*), the new state and size; mp2: 0.
    MinMaxFrame = 0x0017,
    // Pointer buttons; mp1: low 16 x, high 16 y (16-bit signed each).
    Button1Down = 0x0020,
    Button1Up = 0x0021,
    Button2Down = 0x0022,
    Button2Up = 0x0023,
    PointerMoved = 0x0024,
};
} // namespace Msg

// The first message number of the program's own messages.
inline constexpr std::uint32_t kAppMessageBase = 0x1000;

// Standard command ids that dialogs produce for Enter and Esc.
inline constexpr std::uint16_t kCommandOk = 1;
inline constexpr std::uint16_t kCommandCancel = 2;

enum CommandSource : std::uint16_t {
    kSourcePushButton = 1,
    kSourceMenu = 2,
    kSourceAccelerator = 3,
    kSourceOther = 4,
};

// Notification codes (high 16 bits of Msg::Control's mp1).
inline constexpr std::uint16_t kButtonClicked = 1; // check box, radio button
inline constexpr std::uint16_t kEntryGotFocus = 1;
inline constexpr std::uint16_t kEntryLostFocus = 2;
inline constexpr std::uint16_t kEntryChanged = 4; // also when the program sets the text

// Scroll commands (high 16 bits of Msg::VScroll's mp2).
enum ScrollCommand : std::uint16_t {
    kScrollLineUp = 1,
    kScrollLineDown = 2,
    kScrollPageUp = 3,
    kScrollPageDown = 4,
    kScrollSliderTrack = 5,
    kScrollSliderPosition = 6,
    kScrollEnd = 7,
};

// Msg::Char flags (low 16 bits of mp1).
enum CharFlags : std::uint16_t {
    kCharCharacter = 0x0001,  // mp2's low 16 bits hold a character
    kCharVirtualKey = 0x0002, // mp2's high 16 bits hold a VirtualKey
    kCharKeyUp = 0x0040,      // the key was released
    kCharAlt = 0x0100,
    kCharCtrl = 0x0200,
    kCharShift = 0x0400,
};

// Virtual keys (the high 16 bits of Msg::Char's mp2, the key of accelerators).
enum VirtualKey : std::uint16_t {
    kVkNone = 0,
    kVkBackspace = 0x05,
    kVkTab = 0x06,
    kVkBacktab = 0x07,
    kVkNewline = 0x08, // Enter on the main keyboard
    kVkShift = 0x09,
    kVkCtrl = 0x0A,
    kVkAlt = 0x0B,
    kVkEsc = 0x0F,
    kVkSpace = 0x10,
    kVkPageUp = 0x11,
    kVkPageDown = 0x12,
    kVkEnd = 0x13,
    kVkHome = 0x14,
    kVkLeft = 0x15,
    kVkUp = 0x16,
    kVkRight = 0x17,
    kVkDown = 0x18,
    kVkPrintScreen = 0x19, // 25: the key code handed to the hook library
    kVkInsert = 0x1A,
    kVkDelete = 0x1B,
    kVkEnter = 0x1E, // Enter on the keypad
    kVkF1 = 0x20,
    kVkF2 = 0x21,
    kVkF3 = 0x22,
    kVkF4 = 0x23,
    kVkF5 = 0x24,
    kVkF6 = 0x25,
    kVkF7 = 0x26,
    kVkF8 = 0x27,
    kVkF9 = 0x28,
    kVkF10 = 0x29,
    kVkF11 = 0x2A,
    kVkF12 = 0x2B,
};

// The new state of a frame in Msg::MinMaxFrame.
enum FrameState : std::uint32_t {
    kFrameMinimised = 0x0001,
    kFrameMaximised = 0x0002,
    kFrameRestored = 0x0004,
};
struct FramePos {
    std::uint32_t state = 0; // one FrameState
    std::int32_t cx = 0;     // the new width and height of the window
    std::int32_t cy = 0;
};

// ---------------------------------------------------------------------------
// Threads and queues

using Hab = Handle<struct AnchorTag>; // a thread's registration
using Hmq = Handle<struct QueueTag>;  // a thread's message queue
inline constexpr Hab kNoAnchor{};
inline constexpr Hmq kNoQueue{};

// Registers the calling thread. The first call (from the main thread) brings the
// desktop connection up and installs the backend's message boxes and painter;
// kNoAnchor when the desktop (the X display) cannot be reached.
Hab Initialize();
void Terminate(Hab anchor);

// Creates the calling thread's message queue; kNoQueue on failure.
Hmq CreateMessageQueue(Hab anchor);
void DestroyMessageQueue(Hmq queue);

struct QueuedMsg {
    Hwnd window = kNoWindow;
    std::uint32_t msg = Msg::Null;
    MsgParam mp1 = 0;
    MsgParam mp2 = 0;
};

// Waits for the next message of the calling thread's queue (while it waits the
// desktop's own events are processed, so windows keep working). Returns false
// when the message taken is Msg::Quit.
bool GetMessage(QueuedMsg* out);
// Like GetMessage without waiting: false when the queue is empty.
bool PeekMessage(QueuedMsg* out);
// Calls the window procedure of out.window; a message for a window that no
// longer exists is dropped (result 0).
MsgResult DispatchMessage(const QueuedMsg& message);

// Posts to the queue of the thread that owns the window. With kNoWindow the
// message goes to the calling thread's own queue. False when the window does
// not exist. kDesktop accepts every message: pointer button and movement
// messages (mp1 the position) reach the input hooks as input does, after the
// input already on its way; the rest are dropped.
bool PostMessage(Hwnd window, std::uint32_t msg, MsgParam mp1 = 0, MsgParam mp2 = 0);
// Runs the window procedure now and returns its result; from another thread it
// runs on the window's thread while the caller waits.
MsgResult SendMessage(Hwnd window, std::uint32_t msg, MsgParam mp1 = 0, MsgParam mp2 = 0);
// Posts Msg::Quit to the calling thread's queue.
void PostQuitMessage();

// ---------------------------------------------------------------------------
// Dialogs

// The default processing of a dialog window for every message its procedure
// does not handle itself (Char: Enter/Esc to commands; Command: a modal dialog
// is dismissed with the command id, a modeless one ignores it; Close: posts
// kCommandCancel; everything else: result 0).
MsgResult DefDialogProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2);

// Creates a modeless dialog from its template; Msg::InitDialog runs inside this
// call with createParam in mp1. The window is shown when the template says so
// (kFrameVisible) or when the procedure restores or shows it. Returns
// kNoWindow on failure. parent and owner are kDesktop or a window.
Hwnd LoadDialog(Hwnd parent, Hwnd owner, WindowProc proc, const DialogTemplate& dialog,
                MsgParam createParam = 0);
// Creates the dialog, shows it modally (its owner disabled meanwhile) and runs
// a message loop until DismissDialog; returns the dismissal result, or
// kDialogError when it cannot be created.
inline constexpr MsgResult kDialogError = 0xFFFF;
MsgResult ProcessDialog(Hwnd parent, Hwnd owner, WindowProc proc, const DialogTemplate& dialog,
                        MsgParam createParam = 0);
// Ends a dialog: hides it; ProcessDialog returns `result` after it.
void DismissDialog(Hwnd dialog, MsgResult result);
void DestroyWindow(Hwnd window);

// ---------------------------------------------------------------------------
// Windows and controls

// The control with the given id among the window's children, or kNoWindow.
Hwnd WindowFromId(Hwnd parent, std::uint16_t id);
std::uint16_t WindowId(Hwnd window);
bool IsWindow(Hwnd window);

// Window text: the title of a frame, the text of a control.
bool SetWindowText(Hwnd window, const char* text);
// Copies at most size - 1 characters and a terminating zero; returns the length.
std::size_t GetWindowText(Hwnd window, char* buffer, std::size_t size);

bool ShowWindow(Hwnd window, bool visible);
// A control counts as visible unless it was hidden, whether its frame shows or
// not; a minimised frame counts as visible.
bool IsWindowVisible(Hwnd window);
bool EnableWindow(Hwnd window, bool enabled);
bool IsWindowEnabled(Hwnd window);
void SetFocus(Hwnd window);
Hwnd QueryFocus();

// Position of the window's lower-left corner in its parent's coordinates (in
// the screen's for a top-level window) and its size, in pels.
struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};
bool QueryWindowPos(Hwnd window, WindowRect* pos);
// The window's own rectangle: (0, 0) to (cx, cy), right and top exclusive. For
// a frame this is its client area under the action bar: what its presentation
// space covers.
bool QueryWindowRect(Hwnd window, Rect* rect);
enum PosFlags : std::uint32_t {
    kPosMove = 0x0001,
    kPosSize = 0x0002,
};
bool SetWindowPos(Hwnd window, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                  std::uint32_t flags);

// Frames: minimise and restore send Msg::MinMaxFrame first. Restore also
// shows a frame that was not yet visible; a frame minimised while it is being
// created (in Msg::InitDialog) appears as an icon when LoadDialog ends.
bool MinimiseWindow(Hwnd frame);
bool RestoreWindow(Hwnd frame);
bool IsWindowMinimised(Hwnd frame);

// A pointer of the program's own that a frame keeps for it, its window
// procedure's state (made at Msg::InitDialog, let go at Msg::Destroy); null
// until set and once the frame is gone.
void SetWindowUser(Hwnd frame, void* user);
void* WindowUser(Hwnd frame);
// The frame's icon, from a pointer/picture resource.
bool SetWindowIcon(Hwnd frame, const Picture& icon);

// Repainting: Invalidate marks the window (with its children) for repainting
// later; InvalidateRect marks only that part of the window itself (drawings
// made outside a paint go there too); UpdateWindow repaints what is marked now.
void InvalidateWindow(Hwnd window);
void InvalidateRect(Hwnd window, const Rect& part);
void UpdateWindow(Hwnd window);

// Timers: Msg::Timer with the id once per interval until stopped. Starting a
// running timer again restarts it with the new interval.
bool StartTimer(Hwnd window, std::uint16_t id, std::uint32_t milliseconds);
bool StopTimer(Hwnd window, std::uint16_t id);

// ---------------------------------------------------------------------------
// Control operations, addressed by the dialog and the control's id. They return
// false when there is no such control.

// Texts of statics and entry fields. Setting an entry field's text sends its
// kEntryChanged notification before the call returns, every time, even when
// the text stays the same (an ignore flag set for it is always consumed).
bool SetItemText(Hwnd dialog, std::uint16_t id, const char* text);
std::size_t GetItemText(Hwnd dialog, std::uint16_t id, char* buffer, std::size_t size);
// The longest text the user may type into an entry field.
bool SetEntryLimit(Hwnd dialog, std::uint16_t id, std::uint16_t limit);

// Check boxes and radio buttons. Setting the check state sends no notification;
// a radio button set this way does not uncheck the others of its group.
bool SetCheck(Hwnd dialog, std::uint16_t id, bool checked);
bool IsChecked(Hwnd dialog, std::uint16_t id);
// Acts as a user's click: toggles a check box, checks a radio button (and
// unchecks the others of its group), then sends kButtonClicked; a push button
// posts its command.
bool ClickButton(Hwnd dialog, std::uint16_t id);

// Vertical scroll bars: the range (first is at the top) and the slider position.
bool SetScrollBar(Hwnd dialog, std::uint16_t id, std::int16_t position, std::int16_t first,
                  std::int16_t last);
std::int16_t QueryScrollPos(Hwnd dialog, std::uint16_t id);

// Enable, show: shorthands over WindowFromId.
bool EnableItem(Hwnd dialog, std::uint16_t id, bool enabled);
bool ShowItem(Hwnd dialog, std::uint16_t id, bool visible);

// ---------------------------------------------------------------------------
// Pointer

// The pointer's position on the screen, origin at the lower-left corner.
Point QueryPointerPos();

} // namespace host
