#include "host/wayland/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace host::wayland {
namespace {

// Just enough JSON for sway's tree: objects, arrays, strings, numbers and
// the three words, each kept as a node; strings keep their escapes undone
// only as far as the names need.
struct Value {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value, std::less<>> members;

    const Value* Member(std::string_view name) const {
        const auto it = members.find(name);
        return it == members.end() ? nullptr : &it->second;
    }
};

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    bool Document(Value* out) {
        if (!Parse(out, 0)) return false;
        Blank();
        return at_ == s_.size();
    }

  private:
    // Deeper than any tree sway makes; a text that is not one stops here.
    static constexpr int kMaxDepth = 200;

    void Blank() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
            ++at_;
    }
    bool Take(char c) {
        Blank();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    bool Text(std::string* out) {
        if (!Take('"')) return false;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
            case 'n': *out += '\n'; break;
            case 't': *out += '\t'; break;
            case 'r': *out += '\r'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'u':
                // Kept as written: no name the backend looks for has one.
                if (at_ + 4 > s_.size()) return false;
                *out += "\\u";
                *out += s_.substr(at_, 4);
                at_ += 4;
                break;
            default: *out += e; break;
            }
        }
        return false;
    }
    bool Parse(Value* v, int depth) {
        if (depth > kMaxDepth) return false;
        Blank();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            v->kind = Value::Object;
            if (Take('}')) return true;
            do {
                std::string name;
                if (!Text(&name) || !Take(':')) return false;
                Value member;
                if (!Parse(&member, depth + 1)) return false;
                v->members[name] = std::move(member);
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            ++at_;
            v->kind = Value::Array;
            if (Take(']')) return true;
            do {
                v->items.emplace_back();
                if (!Parse(&v->items.back(), depth + 1)) return false;
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            v->kind = Value::String;
            return Text(&v->text);
        }
        if (Word("true") || Word("false")) {
            v->kind = Value::Bool;
            v->boolean = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u'; // "true", not "false"
            return true;
        }
        if (Word("null")) return true;
        return Number(v);
    }
    // JSON's own form alone: strtod would also take "nan", "inf" and hex.
    bool Number(Value* v) {
        const std::size_t from = at_;
        const auto digits = [this] {
            const std::size_t first = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9')
                ++at_;
            return at_ > first;
        };
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        if (!digits()) return false;
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (!digits()) return false;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        // A number longer than this is no size of a window.
        if (at_ - from > 40) return false;
        const std::string number(s_.substr(from, at_ - from));
        v->number = std::strtod(number.c_str(), nullptr);
        v->kind = Value::Number;
        return true;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

// Whole numbers of the layout only: a cast of anything else is undefined.
bool Int(const Value* object, std::string_view name, std::int32_t* out) {
    const Value* v = object ? object->Member(name) : nullptr;
    if (!v || v->kind != Value::Number) return false;
    constexpr double kLimit = 1 << 24;
    if (!(v->number >= -kLimit && v->number <= kLimit) || v->number != std::trunc(v->number))
        return false;
    *out = static_cast<std::int32_t>(v->number);
    return true;
}

bool ReadRect(const Value* r, LayoutRect* out) {
    return r && Int(r, "x", &out->x) && Int(r, "y", &out->y) && Int(r, "width", &out->width) &&
           Int(r, "height", &out->height);
}

const Value* Focused(const Value& node) {
    const Value* focused = node.Member("focused");
    if (focused && focused->kind == Value::Bool && focused->boolean) return &node;
    for (const char* list : {"nodes", "floating_nodes"})
        if (const Value* children = node.Member(list); children && children->kind == Value::Array)
            for (const Value& child : children->items)
                if (const Value* found = Focused(child)) return found;
    return nullptr;
}

// A window's frame: its rectangle, which has the borders, and the title bar
// above it.
bool FrameOf(const Value& node, LayoutRect* out) {
    LayoutRect frame, deco;
    if (!ReadRect(node.Member("rect"), &frame)) return false;
    if (ReadRect(node.Member("deco_rect"), &deco) && deco.height > 0) {
        frame.y -= deco.height;
        frame.height += deco.height;
    }
    *out = frame;
    return true;
}

bool IsWindow(const Value& node) {
    const Value* type = node.Member("type");
    return type && type->kind == Value::String &&
           (type->text == "con" || type->text == "floating_con");
}

// The frame of the last window shown at the point, in the order sway draws
// them: each workspace's tiled windows, then its floating ones over them.
void ShownAt(const Value& node, std::int32_t x, std::int32_t y, bool* found, LayoutRect* out) {
    const Value* visible = node.Member("visible");
    LayoutRect frame;
    // Only windows have "visible"; one on a workspace not shown has it false.
    if (visible && visible->kind == Value::Bool && visible->boolean && IsWindow(node) &&
        FrameOf(node, &frame) && x >= frame.x && y >= frame.y && x - frame.x < frame.width &&
        y - frame.y < frame.height) {
        *found = true;
        *out = frame;
    }
    for (const char* list : {"nodes", "floating_nodes"})
        if (const Value* children = node.Member(list); children && children->kind == Value::Array)
            for (const Value& child : children->items)
                ShownAt(child, x, y, found, out);
}

constexpr char kMagic[] = "i3-ipc";
constexpr std::uint32_t kGetOutputs = 3;
constexpr std::uint32_t kGetTree = 4;
constexpr int kAnswerTimeoutMs = 2000;

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

bool ReadAll(int fd, void* to, std::size_t bytes) {
    auto* p = static_cast<char*>(to);
    while (bytes > 0) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kAnswerTimeoutMs) <= 0) return false;
        const ssize_t n = ::read(fd, p, bytes);
        if (n <= 0) return false;
        p += n;
        bytes -= std::size_t(n);
    }
    return true;
}

// One question of that type with no payload, and sway's answer to it.
bool AskSway(std::uint32_t type, std::string* json) {
    const char* path = std::getenv("SWAYSOCK");
    if (!path || !*path) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const Closer closing{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    char header[14];
    std::memcpy(header, kMagic, 6);
    const std::uint32_t length = 0;
    std::memcpy(header + 6, &length, 4);
    std::memcpy(header + 10, &type, 4);
    if (::send(fd, header, sizeof header, MSG_NOSIGNAL) != ssize_t(sizeof header)) return false;
    char reply[14];
    if (!ReadAll(fd, reply, sizeof reply) || std::memcmp(reply, kMagic, 6) != 0) return false;
    std::uint32_t size = 0, kind = 0;
    std::memcpy(&size, reply + 6, 4);
    std::memcpy(&kind, reply + 10, 4);
    // A tree of many windows is a few hundred kilobytes.
    if (kind != type || size > (64u << 20)) return false;
    json->assign(size, '\0');
    return ReadAll(fd, json->data(), size);
}

} // namespace

bool FocusedFrameInTree(std::string_view json, LayoutRect* out) {
    Value tree;
    if (!Parser(json).Document(&tree)) return false;
    const Value* node = Focused(tree);
    // A workspace or an output that has the focus holds no window.
    if (!node || !IsWindow(*node)) return false;
    return FrameOf(*node, out);
}

WindowAt WindowAtInTree(std::string_view json, std::int32_t x, std::int32_t y, LayoutRect* out) {
    Value tree;
    if (!Parser(json).Document(&tree) || tree.kind != Value::Object) return WindowAt::Unreadable;
    bool found = false;
    ShownAt(tree, x, y, &found, out);
    return found ? WindowAt::Window : WindowAt::None;
}

bool SwayIpcThere() {
    const char* path = std::getenv("SWAYSOCK");
    return path && *path;
}

bool FocusedOutputIn(std::string_view json, std::string* name) {
    Value outputs;
    if (!Parser(json).Document(&outputs) || outputs.kind != Value::Array) return false;
    for (const Value& o : outputs.items) {
        const Value* focused = o.Member("focused");
        const Value* named = o.Member("name");
        if (focused && focused->kind == Value::Bool && focused->boolean && named &&
            named->kind == Value::String && !named->text.empty()) {
            *name = named->text;
            return true;
        }
    }
    return false;
}

bool QuerySwayFocusedFrame(LayoutRect* out) {
    std::string json;
    return AskSway(kGetTree, &json) && FocusedFrameInTree(json, out);
}

WindowAt QuerySwayWindowAt(std::int32_t x, std::int32_t y, LayoutRect* out) {
    std::string json;
    return AskSway(kGetTree, &json) ? WindowAtInTree(json, x, y, out) : WindowAt::Unreadable;
}

bool QuerySwayFocusedOutput(std::string* name) {
    std::string json;
    return AskSway(kGetOutputs, &json) && FocusedOutputIn(json, name);
}

} // namespace host::wayland
