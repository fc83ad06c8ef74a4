#include "host/desktop.h"

#include "host/handler_slot.h"

namespace host {
namespace {
HandlerSlot<std::shared_ptr<const DesktopServices>> gDesktop;
HandlerSlot<std::function<std::string()>> gPrintScreenAdvice;

template <class F> bool Ask(F DesktopServices::*service, auto&&... args) {
    const std::shared_ptr<const DesktopServices> d = gDesktop.Get();
    return d && (*d).*service && ((*d).*service)(args...);
}
} // namespace

void SetDesktopServices(std::shared_ptr<const DesktopServices> services) {
    gDesktop.Set(std::move(services));
}

bool QueryScreenSize(std::int32_t* cx, std::int32_t* cy) {
    *cx = *cy = 0;
    if (Ask(&DesktopServices::screenSize, cx, cy) && *cx > 0 && *cy > 0) return true;
    *cx = *cy = 0;
    return false;
}

std::unique_ptr<ScreenBuffer> OpenScreenBuffer() {
    const std::shared_ptr<const DesktopServices> d = gDesktop.Get();
    return d && d->openScreenBuffer ? d->openScreenBuffer() : nullptr;
}

bool QueryPointerImage(PointerImage* out) {
    *out = PointerImage{};
    return Ask(&DesktopServices::pointerImage, out) && out->width > 0 && out->height > 0 &&
           out->argb.size() == std::size_t(out->width) * std::size_t(out->height);
}

bool QueryDesktopPointerPos(Point* out) {
    *out = Point{};
    return Ask(&DesktopServices::pointerPos, out);
}

bool QueryActiveWindowFrame(Rect* out) {
    *out = Rect{};
    return Ask(&DesktopServices::activeWindowFrame, out);
}

bool QueryMonitors(std::vector<Monitor>* out) {
    out->clear();
    if (!Ask(&DesktopServices::monitors, out)) out->clear();
    std::erase_if(*out, [](const Monitor& m) {
        return m.area.right <= m.area.left || m.area.top <= m.area.bottom;
    });
    return !out->empty();
}

bool QueryPointerMonitor(std::string* name) {
    name->clear();
    if (Ask(&DesktopServices::pointerMonitor, name) && !name->empty()) return true;
    name->clear();
    return false;
}

DesktopSelection QueryDesktopSelection(Rect* region) {
    *region = Rect{};
    const std::shared_ptr<const DesktopServices> d = gDesktop.Get();
    const DesktopSelection choice =
        d && d->selectionChosen ? d->selectionChosen(region) : DesktopSelection::None;
    if (choice == DesktopSelection::Chosen &&
        (region->right <= region->left || region->top <= region->bottom))
        return DesktopSelection::Cancelled; // a region of no area saves nothing
    if (choice != DesktopSelection::Chosen) *region = Rect{};
    return choice;
}

std::string DesktopPrintScreenAdvice() {
    const std::function<std::string()> advice = gPrintScreenAdvice.Get();
    return advice ? advice() : std::string();
}

void SetDesktopPrintScreenAdvice(std::function<std::string()> advice) {
    gPrintScreenAdvice.Set(std::move(advice));
}

} // namespace host
