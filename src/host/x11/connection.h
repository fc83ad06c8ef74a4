// A connection to the X display named by DISPLAY, the one way every part of
// the X11 backend reaches the server: opened and closed here, its default
// screen at hand, the extensions it has asked for remembered, and a trap for
// requests that may fail. Only this folder sees it.
//
// Environment switches, for machines and tests that need the plain paths:
//   GLIM_NO_SHM=1      no MIT-SHM: screen copies by XGetImage
//   GLIM_NO_XINPUT2=1  no XInput2: keys watched by passive grabs
#pragma once
#include "host/x11/error_trap.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace host::x11 {

// Used by one thread at a time: whoever shares one holds a lock around it.
class Connection {
  public:
    // Null when the display cannot be opened. Takes the spare connection
    // where one is kept (claim_connection.h).
    static std::unique_ptr<Connection> Open();
    // Done with a connection that made nothing on the server that must go
    // with it: it is kept as the spare for the next Open.
    static void Keep(std::unique_ptr<Connection> connection);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_; }
    int Screen() const { return screen_; }
    Window Root() const { return root_; }
    // The default screen's size in pels, as last learnt: at the open, by
    // FollowScreen or by ReadScreenSize.
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Takes in the screen changes RandR has reported since the last call (the
    // first call asks for them to be reported), without a round trip; true
    // when the size changed.
    bool FollowScreen();
    // Asks the server for the root's size now: for a connection that may have
    // been kept while the screen changed.
    void ReadScreenSize();
    Visual* ScreenVisual() const; // the default screen's
    // The socket: readable when events wait.
    int Fd() const;

    // Each extension is asked for at its first use (a round trip) and then
    // remembered; the version is asked first, as the extensions require.
    bool HasShm();
    int FixesVersion(); // XFixes' major version; 0 without it
    int XInputOpcode(); // the major opcode of XInput 2.0 or later; -1 without it

    // Requests made while the trap lives fail without ending the process.
    ErrorTrap Trap() const { return ErrorTrap(display_); }

    // Whether the server has gone, asked without waiting: a connection that
    // finds it gone ends the process as EndWhenDisplayIsLost says.
    void CheckStillThere();

  private:
    explicit Connection(Display* display);
    Display* display_;
    int screen_;
    Window root_;
    std::optional<bool> shm_;
    std::optional<int> fixes_;
    std::optional<int> xinput_;
    std::int32_t width_ = 0, height_ = 0;
    int randrEvent_ = -1; // RandR's first event; 0 without RandR, -1 not yet asked
};

// Whether an environment switch is on (set, not empty and not "0").
bool SwitchOn(const char* name);

} // namespace host::x11
