#include "host/wayland/connection.h"

#include "host/wayland/output_layout.h"

#include "wlr-data-control-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host::wayland {
namespace {

// The versions this backend speaks; a compositor offering less gets its own.
constexpr std::uint32_t kOutputVersion = 2;      // done events
constexpr std::uint32_t kXdgOutputVersion = 2;   // name, description
constexpr std::uint32_t kScreencopyVersion = 3;  // buffer_done
constexpr std::uint32_t kLayerShellVersion = 4;  // exclusive keyboard on the overlay
constexpr std::uint32_t kDataControlVersion = 1; // the clipboard alone
constexpr std::uint32_t kSeatVersion = 5;

template <class T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted, std::uint32_t* got = nullptr) {
    const std::uint32_t version = std::min(offered, wanted);
    if (got) *got = version;
    return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

bool Sideways(std::int32_t transform) {
    // 90 and 270 degrees, flipped or not
    return transform % 2 == 1;
}

void OutputGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                    std::int32_t, std::int32_t, const char*, const char*,
                    std::int32_t transform) {
    auto* o = static_cast<Output*>(data);
    o->transform = transform;
    if (!o->placed) o->x = x, o->y = y;
}

void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t) {
    auto* o = static_cast<Output*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) o->modeWidth = width, o->modeHeight = height;
}

void OutputDone(void* data, wl_output*) {
    auto* o = static_cast<Output*>(data);
    if (o->placed) return;
    // Without xdg-output the logical size follows from the mode and scale.
    const std::int32_t s = std::max(o->scale, 1);
    o->width = (Sideways(o->transform) ? o->modeHeight : o->modeWidth) / s;
    o->height = (Sideways(o->transform) ? o->modeWidth : o->modeHeight) / s;
}

void OutputScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<Output*>(data)->scale = factor;
}

void OutputName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->label = name ? name : "";
}
void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OutputGeometry, OutputMode,  OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

void XdgPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* o = static_cast<Output*>(data);
    o->x = x, o->y = y;
    o->placed = true;
}

void XdgSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* o = static_cast<Output*>(data);
    o->width = width, o->height = height;
    o->placed = true;
}

void XdgDone(void*, zxdg_output_v1*) {}
void XdgName(void* data, zxdg_output_v1*, const char* name) {
    static_cast<Output*>(data)->label = name ? name : "";
}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgListener = {XdgPosition, XdgSize, XdgDone, XdgName,
                                              XdgDescription};


} // namespace

void Connection::Global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
    auto* c = static_cast<Connection*>(data);
    c->globalNames_.emplace_back(interface);
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface) && !c->compositor_)
        c->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    else if (is(wl_shm_interface) && !c->shm_)
        c->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    else if (is(wl_seat_interface) && !c->seat_) {
        c->seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
        static const wl_seat_listener listener = {
            [](void* data, wl_seat*, std::uint32_t capabilities) {
                auto* self = static_cast<Connection*>(data);
                self->seatCapabilities_ = capabilities;
                if (self->seatChanged) self->seatChanged();
            },
            [](void*, wl_seat*, const char*) {}};
        wl_seat_add_listener(c->seat_, &listener, c);
    }
    else if (is(wl_output_interface))
        c->AddOutput(name, version);
    else if (is(zxdg_output_manager_v1_interface) && !c->xdgOutputs_) {
        c->xdgOutputs_ = Bind<zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
        for (const auto& o : c->outputs_)
            c->WatchXdg(o.get());
    } else if (is(zwlr_screencopy_manager_v1_interface) && !c->screencopy_)
        c->screencopy_ = Bind<zwlr_screencopy_manager_v1>(
            registry, name, &zwlr_screencopy_manager_v1_interface, version, kScreencopyVersion,
            &c->screencopyVersion_);
    // GLIM_NO_LAYER_SHELL=1, a test hook, leaves it unbound as GNOME and KDE
    // have none.
    else if (is(zwlr_layer_shell_v1_interface) && !c->layerShell_ &&
             !SwitchOn("GLIM_NO_LAYER_SHELL"))
        c->layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                                   version, kLayerShellVersion);
    else if (is(zwlr_data_control_manager_v1_interface) && !c->dataControl_)
        c->dataControl_ = Bind<zwlr_data_control_manager_v1>(
            registry, name, &zwlr_data_control_manager_v1_interface, version, kDataControlVersion);
}

void Connection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* c = static_cast<Connection*>(data);
    auto& outs = c->outputs_;
    const auto gone = std::find_if(outs.begin(), outs.end(), [name](const auto& o) { return o->name == name; });
    if (gone == outs.end()) return;
    if ((*gone)->xdg) zxdg_output_v1_destroy((*gone)->xdg);
    wl_output_destroy((*gone)->output);
    outs.erase(gone);
}

void Connection::AddOutput(std::uint32_t name, std::uint32_t version) {
    auto o = std::make_unique<Output>();
    o->name = name;
    o->output = Bind<wl_output>(registry_, name, &wl_output_interface, version, kOutputVersion);
    wl_output_add_listener(o->output, &kOutputListener, o.get());
    if (xdgOutputs_) WatchXdg(o.get());
    outputs_.push_back(std::move(o));
    ++outputsAnnounced_;
}

void Connection::WatchXdg(Output* o) {
    if (o->xdg) return;
    o->xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o->output);
    zxdg_output_v1_add_listener(o->xdg, &kXdgListener, o);
}

std::unique_ptr<Connection> Connection::Open() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    std::unique_ptr<Connection> c(new Connection());
    c->display_ = display;
    c->registry_ = wl_display_get_registry(display);
    static const wl_registry_listener listener = {&Connection::Global, &Connection::GlobalRemove};
    wl_registry_add_listener(c->registry_, &listener, c.get());
    // The globals, then what the outputs and their xdg-output say.
    if (!c->Roundtrip() || !c->Roundtrip()) return nullptr;
    return c;
}

Connection::~Connection() {
    for (const auto& o : outputs_) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    if (dataControl_) zwlr_data_control_manager_v1_destroy(dataControl_);
    if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (seat_) wl_seat_destroy(seat_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

bool Connection::Roundtrip() {
    const std::size_t announced = outputsAnnounced_;
    if (wl_display_roundtrip(display_) < 0) return false;
    // An output announced meanwhile was bound after the round trip's own
    // request: its place and size come in the next.
    if (outputsAnnounced_ != announced) return wl_display_roundtrip(display_) >= 0;
    return true;
}

void Connection::Layout(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                        std::int32_t* height) const {
    LayoutBox(outputs_, x, y, width, height);
}

bool SessionIsWayland() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display && *display;
}

bool SwitchOn(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

} // namespace host::wayland
