#include "host/sim/desktop.h"

#include "host/sim/display.h"

#include <mutex>

namespace host::sim {
namespace {

// The services may be asked from any thread.
std::mutex gMutex;
std::optional<PointerImage> gPointer;
Point gAt;
std::optional<Rect> gActive;
std::optional<std::vector<Monitor>> gMonitors;
bool gSeen = true;
std::string gStandIn;

bool ScreenSize(std::int32_t* cx, std::int32_t* cy) {
    *cx = Display().width;
    *cy = Display().height;
    return *cx > 0 && *cy > 0;
}

bool Pointer(PointerImage* out) {
    std::lock_guard lock(gMutex);
    if (gPointer) *out = *gPointer;
    return gPointer.has_value();
}

bool Position(Point* out) {
    std::lock_guard lock(gMutex);
    *out = gAt;
    return gSeen;
}

bool StandIn(std::string* name) {
    std::lock_guard lock(gMutex);
    *name = gStandIn;
    return !gSeen && !gStandIn.empty();
}

bool ActiveFrame(Rect* out) {
    std::lock_guard lock(gMutex);
    if (gActive) *out = *gActive;
    return gActive.has_value();
}

// An empty list that was set is still an answer and returns true; only an unset one returns false.
bool Monitors(std::vector<Monitor>* out) {
    std::lock_guard lock(gMutex);
    if (gMonitors) *out = *gMonitors;
    return gMonitors.has_value();
}

} // namespace

void InstallDesktop(TrueColourPels form) {
    RemoveDesktop();
    auto services = std::make_shared<DesktopServices>();
    services->screenSize = ScreenSize;
    services->openScreenBuffer = [form] { return OpenScreenBuffer(form); };
    services->pointerImage = Pointer;
    services->pointerPos = Position;
    services->activeWindowFrame = ActiveFrame;
    services->monitors = Monitors;
    services->pointerMonitor = StandIn;
    SetDesktopServices(std::move(services));
}

void RemoveDesktop() {
    SetDesktopServices(nullptr);
    std::lock_guard lock(gMutex);
    gPointer.reset();
    gAt = {};
    gActive.reset();
    gMonitors.reset();
    gSeen = true;
    gStandIn.clear();
}

void SetPointerImage(std::optional<PointerImage> image) {
    std::lock_guard lock(gMutex);
    gPointer = std::move(image);
}

void SetPointerPos(Point at) {
    std::lock_guard lock(gMutex);
    gAt = at;
}

Point PointerPos() {
    std::lock_guard lock(gMutex);
    return gAt;
}

void SetPointerSeen(bool seen, std::string standIn) {
    std::lock_guard lock(gMutex);
    gSeen = seen;
    gStandIn = std::move(standIn);
}

void SetActiveWindow(std::optional<Rect> frame) {
    std::lock_guard lock(gMutex);
    gActive = frame;
}

void SetMonitors(std::optional<std::vector<Monitor>> monitors) {
    std::lock_guard lock(gMutex);
    gMonitors = std::move(monitors);
}

PointerPicture MakePointer(std::int32_t width, std::int32_t height, std::int32_t hotX,
                           std::int32_t hotY, std::uint32_t argb) {
    PointerPicture p;
    p.image.width = width;
    p.image.height = height;
    p.image.hotX = hotX;
    p.image.hotY = hotY;
    // A negative side counts as 0 before the conversion to size_t, which would otherwise make it
    // huge: -1 by 5 gives no pels, though the image keeps the -1 as its width.
    p.image.argb.assign(std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0),
                        argb);
    return p;
}

} // namespace host::sim
