#include "host/wayland/clipboard_server_wayland.h"

#include "host/clipboard_forms.h"
#include "host/wayland/clipboard_wayland.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace host::wayland {

void ServeDataControlClipboard(ClipboardPicture picture, void (*ready)(const std::string&)) {
    std::unique_ptr<DataControlClipboard> clipboard = DataControlClipboard::Open();
    if (!clipboard) {
        ready("the Wayland compositor cannot be reached or offers no clipboard to programs "
              "without a window (wlr-data-control)");
        return;
    }
    const bool offered = clipboard->OfferEncoded(std::move(picture));
    ReleaseEncoders(); // the forms are made: the encoder's threads would only idle
    if (!offered || !clipboard->Settled()) {
        ready("the Wayland compositor took no offer of the picture");
        return;
    }
    ready("");
    while (clipboard->Offering()) {
        pollfd p{clipboard->Fd(), POLLIN, 0};
        const int n = ::poll(&p, 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !clipboard->Drain()) break;
    }
    // Each writer gives up on a reader that stalls, so this wait has an end.
    while (DataControlClipboard::Sending())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace host::wayland
