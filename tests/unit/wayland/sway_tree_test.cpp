// Windows in sway's tree: the focused one's frame, the rectangle with its
// title bar, tiled or floating; nothing for a focused workspace or a text
// that is no tree. The window shown at a point: a floating one over the
// tiled one beneath, none of a workspace not shown.
#include "host/wayland/sway_ipc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::wayland::FocusedFrameInTree;
using host::wayland::LayoutRect;
using host::wayland::WindowAt;
using host::wayland::WindowAtInTree;

// A root with one output and workspace; `tiled` and `floating` are the
// workspace's children, each a node of the given focus.
std::string Tree(bool tiledFocused, bool floatingFocused, bool workspaceFocused) {
    const auto b = [](bool v) { return v ? "true" : "false"; };
    return std::string(R"({"id": 1, "type": "root", "focused": false, "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
  "nodes": [{"id": 3, "type": "output", "name": "HEADLESS-1", "focused": false,
    "nodes": [{"id": 4, "type": "workspace", "name": "1 \"one\" \u00e9", "focused": )") +
           b(workspaceFocused) + R"(,
      "nodes": [{"id": 5, "type": "con", "focused": )" + b(tiledFocused) + R"(, "app_id": "foot",
        "rect": {"x": 0, "y": 23, "width": 960, "height": 1057},
        "deco_rect": {"x": 0, "y": 0, "width": 960, "height": 23},
        "nodes": [], "floating_nodes": [], "marks": [], "percent": 0.5, "urgent": false, "pid": null}],
      "floating_nodes": [{"id": 6, "type": "floating_con", "focused": )" +
           b(floatingFocused) + R"(, "app_id": "glimsnap",
        "rect": {"x": 464, "y": 210, "width": 352, "height": 378},
        "deco_rect": {"x": 0, "y": -22, "width": 352, "height": 22},
        "nodes": [], "floating_nodes": []}]}]}]})";
}

TEST(SwayTree, FocusedFrameWithItsTitleBar) {
    const struct {
        bool tiled, floating, workspace;
        bool found;
        LayoutRect frame;
    } cases[] = {
        {true, false, false, true, {0, 0, 960, 1080}},
        {false, true, false, true, {464, 188, 352, 400}},
        {false, false, true, false, {}},
        {false, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tiled) + std::to_string(c.floating) +
                     std::to_string(c.workspace));
        LayoutRect r;
        ASSERT_EQ(FocusedFrameInTree(Tree(c.tiled, c.floating, c.workspace), &r), c.found);
        if (!c.found) continue;
        EXPECT_EQ(r.x, c.frame.x);
        EXPECT_EQ(r.y, c.frame.y);
        EXPECT_EQ(r.width, c.frame.width);
        EXPECT_EQ(r.height, c.frame.height);
    }
}

TEST(SwayTree, TextThatIsNoTreeFindsNothing) {
    const std::string whole = Tree(true, false, false);
    LayoutRect r;
    for (const std::string& bad :
         {std::string(), std::string("{"), whole.substr(0, whole.size() / 2), whole + "]",
          std::string(R"({"focused": tru, "type": "con"})"),
          std::string(R"({"type": "con", "focused": true, "rect": {"x": "0"}})"),
          std::string(100000, '[') + std::string(100000, ']')}) {
        SCOPED_TRACE(bad.substr(0, 40));
        EXPECT_FALSE(FocusedFrameInTree(bad, &r));
    }
}

// Numbers JSON does not have, or that are no whole size of a window.
TEST(SwayTree, RectangleOfNoWholeNumbersIsNone) {
    for (const char* x : {"nan", "inf", "-inf", "1e400", "0x10", "1.5", "-", "1.", "+1", "1e"}) {
        SCOPED_TRACE(x);
        const std::string tree = std::string(R"({"type": "con", "focused": true, "visible": true,
            "rect": {"x": )") + x +
                                 R"(, "y": 0, "width": 10, "height": 10}})";
        LayoutRect r;
        EXPECT_FALSE(FocusedFrameInTree(tree, &r));
        EXPECT_NE(WindowAtInTree(tree, 5, 5, &r), WindowAt::Window);
    }
    LayoutRect r;
    ASSERT_TRUE(FocusedFrameInTree(R"({"type": "con", "focused": true,
        "rect": {"x": -2E1, "y": 1.0e1, "width": 10, "height": 10}})",
                                   &r));
    EXPECT_EQ(r.x, -20);
    EXPECT_EQ(r.y, 10);
}

// Two outputs: the first shows workspace 1 (a tiled window, a floating one
// over it, and a tabbed pair of which one shows), the second shows
// workspace 3; workspace 2, not shown, has a window where the first
// output's right half is.
constexpr char kTwoOutputs[] =
    R"({"type": "root", "rect": {"x": 0, "y": 0, "width": 2944, "height": 1080},
  "nodes": [
    {"type": "output", "name": "__i3", "nodes": [{"type": "workspace", "name": "__i3_scratch",
      "nodes": [], "floating_nodes": [{"type": "floating_con", "visible": false,
        "rect": {"x": 0, "y": 0, "width": 2944, "height": 1080}, "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}}]}]},
    {"type": "output", "name": "HEADLESS-1", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
      "nodes": [
        {"type": "workspace", "name": "1", "nodes": [
          {"type": "con", "visible": true, "app_id": "left",
            "rect": {"x": 0, "y": 23, "width": 960, "height": 1057},
            "deco_rect": {"x": 0, "y": 0, "width": 960, "height": 23}, "nodes": []},
          {"type": "con", "layout": "tabbed", "rect": {"x": 960, "y": 0, "width": 960, "height": 1080},
            "nodes": [
              {"type": "con", "visible": false, "app_id": "behind",
                "rect": {"x": 960, "y": 23, "width": 960, "height": 1057},
                "deco_rect": {"x": 0, "y": 0, "width": 480, "height": 23}},
              {"type": "con", "visible": true, "app_id": "front",
                "rect": {"x": 960, "y": 23, "width": 960, "height": 1057},
                "deco_rect": {"x": 480, "y": 0, "width": 480, "height": 23}}]}],
          "floating_nodes": [
            {"type": "floating_con", "visible": true, "app_id": "over",
              "rect": {"x": 800, "y": 400, "width": 300, "height": 200},
              "deco_rect": {"x": 0, "y": -20, "width": 300, "height": 20}}]},
        {"type": "workspace", "name": "2", "nodes": [
          {"type": "con", "visible": false, "app_id": "hidden",
            "rect": {"x": 1500, "y": 0, "width": 420, "height": 1080},
            "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}}], "floating_nodes": []}]},
    {"type": "output", "name": "HEADLESS-2", "rect": {"x": 1920, "y": 0, "width": 1024, "height": 768},
      "nodes": [{"type": "workspace", "name": "3", "nodes": [
          {"type": "con", "visible": true, "app_id": "right",
            "rect": {"x": 1920, "y": 0, "width": 1024, "height": 768},
            "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}}], "floating_nodes": []}]}]})";

TEST(SwayTree, WindowShownAtAPoint) {
    const struct {
        std::int32_t x, y;
        WindowAt found;
        LayoutRect frame;
    } cases[] = {
        {10, 10, WindowAt::Window, {0, 0, 960, 1080}},       // the tiled window's title bar
        {959, 1079, WindowAt::Window, {0, 0, 960, 1080}},    // its last pel
        {900, 390, WindowAt::Window, {800, 380, 300, 220}},  // the floating one over it
        {1099, 599, WindowAt::Window, {800, 380, 300, 220}}, // its last pel
        {1100, 600, WindowAt::Window, {960, 0, 960, 1080}},  // the tab shown, under nothing
        {1800, 500, WindowAt::Window, {960, 0, 960, 1080}},  // not the hidden workspace's
        {2000, 100, WindowAt::Window, {1920, 0, 1024, 768}}, // the second output's
        {2000, 900, WindowAt::None, {}},                     // below the second output
        {-1, 10, WindowAt::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        LayoutRect r;
        ASSERT_EQ(WindowAtInTree(kTwoOutputs, c.x, c.y, &r), c.found);
        if (c.found != WindowAt::Window) continue;
        EXPECT_EQ(r.x, c.frame.x);
        EXPECT_EQ(r.y, c.frame.y);
        EXPECT_EQ(r.width, c.frame.width);
        EXPECT_EQ(r.height, c.frame.height);
    }
    LayoutRect r;
    const std::string whole = kTwoOutputs;
    for (const std::string& bad : {std::string(), whole.substr(0, whole.size() - 1), whole + ",",
                                   std::string("[]"), std::string("\"true\"")}) {
        SCOPED_TRACE(bad.substr(0, 40));
        EXPECT_EQ(WindowAtInTree(bad, 10, 10, &r), WindowAt::Unreadable);
    }
}

} // namespace
