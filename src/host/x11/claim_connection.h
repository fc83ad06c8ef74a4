// The display claim's own small connection to the display DISPLAY names. The
// claim holds it as long as it holds the claim (the server drops what a
// connection owns when it closes, however the process ended); the lookups of
// the request channel open one for a moment.
#pragma once
#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace host::x11 {

class ClaimConnection {
  public:
    // Null, with *problem saying so, when the display cannot be opened.
    static std::unique_ptr<ClaimConnection> Open(std::string* problem);
    ~ClaimConnection();
    ClaimConnection(const ClaimConnection&) = delete;
    ClaimConnection& operator=(const ClaimConnection&) = delete;

    Display* display() const { return display_; }
    int screen() const { return DefaultScreen(display_); }
    Window root() const { return RootWindow(display_, screen()); }
    Atom Intern(const std::string& name) const {
        return XInternAtom(display_, name.c_str(), False);
    }

    // Other clients' requests wait while this lives, so that what is asked
    // and done under it is one step for the server.
    class ServerHold {
      public:
        explicit ServerHold(const ClaimConnection& c) : display_(c.display_) {
            XGrabServer(display_);
        }
        ~ServerHold() {
            XUngrabServer(display_);
            XFlush(display_);
        }
        ServerHold(const ServerHold&) = delete;
        ServerHold& operator=(const ServerHold&) = delete;

      private:
        Display* display_;
    };

  private:
    explicit ClaimConnection(Display* display) : display_(display) {}
    Display* display_;
};

} // namespace host::x11
