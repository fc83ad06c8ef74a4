#include "host/x11/claim_connection.h"

#include <cstdlib>

namespace host::x11 {

std::unique_ptr<ClaimConnection> ClaimConnection::Open(std::string* problem) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        if (problem)
            *problem = std::string("the X display \"") + (name ? name : "") + "\" cannot be opened";
        return nullptr;
    }
    return std::unique_ptr<ClaimConnection>(new ClaimConnection(display));
}

ClaimConnection::~ClaimConnection() {
    XCloseDisplay(display_);
}

} // namespace host::x11
