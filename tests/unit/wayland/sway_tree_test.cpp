// The focused window's frame in sway's tree: the rectangle with its title
// bar, tiled or floating; nothing for a focused workspace or a text that is
// no tree.
#include "host/wayland/sway_ipc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::wayland::FocusedFrameInTree;
using host::wayland::LayoutRect;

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

} // namespace
