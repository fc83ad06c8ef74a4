// What a desktop answers when the screenshot portal asks it whether programs
// may take screenshots (GNOME's "Allow Applications to Take Screenshots?"):
// the portal keeps a refusal or its own giving up to itself and leaves the
// request unanswered, so that answer is heard on the session bus, where a
// program may watch its own user's traffic.
#pragma once
#include <chrono>
#include <memory>
#include <string>

namespace host::wayland {

class AccessWatch {
  public:
    // Watches for the access dialog asked for the portal request at
    // `request`; watches nothing where the bus allows no watching.
    explicit AccessWatch(const std::string& request);
    ~AccessWatch();
    AccessWatch(const AccessWatch&) = delete;
    AccessWatch& operator=(const AccessWatch&) = delete;

    // Takes what came: non-empty once the dialog was refused, or was asked
    // for longer ago than the portal waits for it.
    std::string Refusal();

  private:
    struct Bus;
    std::unique_ptr<Bus> bus_;
};

} // namespace host::wayland
