// The Wayland outputs as the program's monitors: each output's logical
// rectangle turned into the program's coordinates (origin at the layout's
// lower-left corner, y upward) with its name, outputs not yet described left
// out; and the output with the focus in sway's list of outputs.
#include "host/wayland/output_layout.h"
#include "host/wayland/sway_ipc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using host::Monitor;
using host::Rect;
using host::wayland::Output;
using host::wayland::Outputs;

struct Place {
    const char* name;
    std::int32_t x, y, width, height; // logical, y downward
};

Outputs Table(const std::vector<Place>& places) {
    Outputs outputs;
    for (const Place& p : places) {
        auto o = std::make_unique<Output>();
        o->label = p.name;
        o->x = p.x, o->y = p.y, o->width = p.width, o->height = p.height;
        outputs.push_back(std::move(o));
    }
    return outputs;
}

TEST(LayoutMonitors, EachOutputInTheProgramsCoordinates) {
    const struct {
        const char* what;
        std::vector<Place> outputs;
        std::vector<Monitor> want;
    } cases[] = {
        {"one output", {{"HEADLESS-1", 0, 0, 1920, 1080}}, {{{0, 0, 1920, 1080}, "HEADLESS-1"}}},
        {"a smaller one right of it, lower edges apart",
         {{"HEADLESS-1", 0, 0, 1920, 1080}, {"HEADLESS-2", 1920, 200, 800, 600}},
         {{{0, 0, 1920, 1080}, "HEADLESS-1"}, {{1920, 280, 2720, 880}, "HEADLESS-2"}}},
        {"one above another: the upper one is higher in the program's y",
         {{"LOW", 0, 1000, 1280, 720}, {"HIGH", 0, 0, 1920, 1000}},
         {{{0, 0, 1280, 720}, "LOW"}, {{0, 720, 1920, 1720}, "HIGH"}}},
        {"a layout that starts left of and above 0, 0",
         {{"A", -1280, -100, 1280, 1024}, {"B", 0, 0, 1920, 1080}},
         {{{0, 156, 1280, 1180}, "A"}, {{1280, 0, 3200, 1080}, "B"}}},
        {"an output not yet described is left out",
         {{"NEW", 0, 0, 0, 0}, {"OLD", 100, 0, 640, 480}},
         {{{0, 0, 640, 480}, "OLD"}}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Monitor> got = host::wayland::LayoutMonitors(Table(c.outputs));
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.want[i].name);
            const Rect &g = got[i].area, &w = c.want[i].area;
            EXPECT_EQ(g.left, w.left) << got[i].name;
            EXPECT_EQ(g.bottom, w.bottom) << got[i].name;
            EXPECT_EQ(g.right, w.right) << got[i].name;
            EXPECT_EQ(g.top, w.top) << got[i].name;
        }
    }
}

TEST(LayoutBox, BoundsEveryDescribedOutput) {
    std::int32_t x = 1, y = 1, w = 1, h = 1;
    host::wayland::LayoutBox(
        Table({{"A", -1280, -100, 1280, 1024}, {"B", 0, 0, 1920, 1080}, {"NEW", 5000, 5000, 0, 0}}),
        &x, &y, &w, &h);
    EXPECT_EQ(x, -1280);
    EXPECT_EQ(y, -100);
    EXPECT_EQ(w, 3200);
    EXPECT_EQ(h, 1180);
    host::wayland::LayoutBox({}, &x, &y, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(FocusedOutputIn, TheOutputWithTheFocusElseNone) {
    const auto list = [](bool first, bool second) {
        const auto b = [](bool v) { return v ? "true" : "false"; };
        return std::string(R"([{"id": 3, "name": "HEADLESS-1", "active": true, "focused": )") +
               b(first) +
               R"(, "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}, "modes": [],
                 "current_workspace": "1", "scale": 1.0},
               {"id": 9, "name": "HEADLESS-2", "active": true, "focused": )" +
               b(second) + R"(, "rect": {"x": 1920, "y": 0, "width": 800, "height": 600}}])";
    };
    const struct {
        const char* what;
        std::string json;
        const char* want; // null: none
    } cases[] = {
        {"the first", list(true, false), "HEADLESS-1"},
        {"the second", list(false, true), "HEADLESS-2"},
        {"none has the focus", list(false, false), nullptr},
        {"an empty list", "[]", nullptr},
        {"not a list", R"({"name": "HEADLESS-1", "focused": true})", nullptr},
        {"a name that is no text", R"([{"name": 7, "focused": true}])", nullptr},
        {"cut short", list(true, false).substr(0, 60), nullptr},
        {"no text at all", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "untouched";
        const bool found = host::wayland::FocusedOutputIn(c.json, &name);
        EXPECT_EQ(found, c.want != nullptr);
        if (c.want) {
            EXPECT_EQ(name, c.want);
        }
    }
}

} // namespace
