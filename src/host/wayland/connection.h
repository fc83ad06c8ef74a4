// A connection to the Wayland display named by WAYLAND_DISPLAY (in
// XDG_RUNTIME_DIR, or a path of its own), with the globals the backend uses
// bound once and the outputs' places kept up to date. Only this folder sees
// it; the protocols' types stay in here.
#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_screencopy_manager_v1;
struct zwlr_layer_shell_v1;
struct zwlr_data_control_manager_v1;

namespace host::wayland {

// One monitor: where it lies in the compositor's layout and how big it is
// there (logical pels), and the size of its frames (device pels).
struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    std::uint32_t name = 0;                           // the registry's
    std::string label;                                // the compositor's, such as "HDMI-A-1"
    std::int32_t x = 0, y = 0, width = 0, height = 0; // logical, y downward
    std::int32_t modeWidth = 0, modeHeight = 0;       // device pels
    std::int32_t scale = 1;
    std::int32_t transform = 0; // wl_output's
    bool placed = false;        // xdg-output has told its logical place
};

// Used by one thread at a time: whoever shares one holds a lock around it.
class Connection {
  public:
    // Null when the display cannot be reached.
    static std::unique_ptr<Connection> Open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    wl_seat* seat() const { return seat_; }
    // What the seat has now (wl_seat's capability bits); seatChanged, when
    // set, is called each time that changes.
    std::uint32_t seatCapabilities() const { return seatCapabilities_; }
    std::function<void()> seatChanged;
    zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }
    std::uint32_t screencopyVersion() const { return screencopyVersion_; }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    zwlr_data_control_manager_v1* dataControl() const { return dataControl_; }
    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }

    // Sends what is queued and handles every answer to it, and what a new
    // output says of itself; false when the connection has failed.
    bool Roundtrip();
    int Fd() const { return wl_display_get_fd(display_); }

    // The bounding box of every output in logical pels (y downward); 0 by 0
    // without outputs.
    void Layout(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                std::int32_t* height) const;

    // The names of every global the compositor offers (for the tests and the
    // note on what is missing).
    const std::vector<std::string>& globals() const { return globalNames_; }

  private:
    Connection() = default;
    static void Global(void* data, wl_registry* registry, std::uint32_t name,
                       const char* interface, std::uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    void AddOutput(std::uint32_t name, std::uint32_t version);
    void WatchXdg(Output* o);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatCapabilities_ = 0;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    std::uint32_t screencopyVersion_ = 0;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwlr_data_control_manager_v1* dataControl_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::size_t outputsAnnounced_ = 0;
    std::vector<std::string> globalNames_;
};

// Whether the session names a Wayland display.
bool SessionIsWayland();

// Whether an environment switch is on (set, not empty and not "0").
bool SwitchOn(const char* name);

} // namespace host::wayland
