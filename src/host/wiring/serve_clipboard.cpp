// The clipboard's server on the session's desktop (clipboard_server.h).
#include "host/clipboard_server.h"
#include "host/wiring/backends.h"
#include "host/wiring/wayland_desktop.h"
#include "host/x11/clipboard_server_x11.h"

#include <csignal>

namespace host {

int ServeClipboard() {
    ClipboardPicture picture;
    if (!TakeServedPicture(&picture)) {
        ReportClipboardServed("the clipboard's server was handed no picture");
        return 1;
    }
    // A program that stops reading must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::string why;
    switch (wiring::ChooseDesktop(false).kind) {
    case wiring::DesktopKind::Wayland:
        if (const wiring::WaylandDesktop* wayland = wiring::FindWaylandDesktop(&why)) {
            wayland->serveClipboard(std::move(picture), ReportClipboardServed);
            break;
        }
        ReportClipboardServed(why);
        return 1;
    case wiring::DesktopKind::X11:
        x11::ServeClipboardSelection(std::move(picture), ReportClipboardServed);
        break;
    case wiring::DesktopKind::None:
        ReportClipboardServed("no desktop to offer the clipboard on");
        return 1;
    }
    // Reported by now unless the backend returned without a word.
    ReportClipboardServed("the clipboard could not be offered");
    return 0;
}

} // namespace host
