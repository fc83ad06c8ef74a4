// Dialog 256 of this edition: the main edition's panel without "Invert",
// "monitor under the pointer", the delay and the names row, its controls renumbered,
// the path moved down into the names row's room,
// everything above the monitor row moved down into its room and everything
// above the rule under the page-segment row into the room "Invert" leaves, the
// dialog that much lower.
#include "edition16/ids16.h"
#include "edition16/resources16.h"
#include "resources/resources.h"

#include <vector>

namespace {

constexpr std::int16_t kInvertRoom = 12;
constexpr std::int16_t kMonitorRoom = 10;
constexpr std::int16_t kMonitorRow = 132;
constexpr std::int16_t kNamesRoom = 12;
constexpr std::int16_t kNamesRow = 180;
// The rule under the page-segment row; it and everything below stay.
constexpr std::int16_t kRuleUnderPseg = 80;

std::vector<host::ControlTemplate> Controls() {
    std::vector<host::ControlTemplate> out;
    for (host::ControlTemplate c : kMainDialog.controls) {
        if (c.id == kIdPsegInvert || c.id == kIdMonitorGrab) continue;
        if (c.id == kIdNamesLabel || c.id == kIdNumberedNames || c.id == kIdDatedNames) continue;
        if (c.id == kIdDelayLabel || c.id == kIdDelay || c.id == kIdDelayBar) continue;
        c.id = Id16(c.id);
        if (c.y > kNamesRow) c.y = static_cast<std::int16_t>(c.y - kNamesRoom);
        if (c.y > kMonitorRow) c.y = static_cast<std::int16_t>(c.y - kMonitorRoom);
        if (c.y > kRuleUnderPseg) c.y = static_cast<std::int16_t>(c.y - kInvertRoom);
        out.push_back(c);
    }
    return out;
}

// The main edition's tables are constant data, ready before this is made.
const std::vector<host::ControlTemplate> kControls = Controls();

host::DialogTemplate Dialog() {
    host::DialogTemplate d = kMainDialog;
    d.title = "Glimmet 1.30";
    d.cy = static_cast<std::int16_t>(kMainDialog.cy - kNamesRoom - kMonitorRoom - kInvertRoom);
    d.controls = kControls;
    return d;
}

} // namespace

const host::DialogTemplate kMainDialog16 = Dialog();
