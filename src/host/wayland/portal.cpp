#include "host/wayland/portal.h"

#include "host/wayland/access_watch.h"
#include "host/wayland/portal_file.h"

#include <dbus/dbus.h>
#include <png.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace host::wayland {
namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenshot[] = "org.freedesktop.portal.Screenshot";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
// A portal that asks nobody answers within a fraction of a second; one that
// first asks the user whether programs may take screenshots at all (GNOME)
// gives up on its dialog after 25 s, and is given longer, so that its own
// giving up is what the user hears.
constexpr auto kAnswerTime = std::chrono::seconds(40);
// The portal's own dialog waits for the user, who may take his time.
constexpr auto kChoiceTime = std::chrono::minutes(10);

struct BusDeleter {
    void operator()(DBusConnection* c) const { dbus_connection_unref(c); }
};
struct MessageDeleter {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Bus = std::unique_ptr<DBusConnection, BusDeleter>;
using Message = std::unique_ptr<DBusMessage, MessageDeleter>;

// A private connection of our own: the toolkit may share the session bus.
Bus OpenBus(std::string* why) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!c) {
        if (why) *why = std::string("no session bus: ") + (error.message ? error.message : "");
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    return Bus(c);
}

void Close(Bus& bus) {
    if (bus) dbus_connection_close(bus.get());
}

// The string "uri" of a results dictionary (a{sv}).
bool UriOf(DBusMessageIter* dict, std::string* uri) {
    if (dbus_message_iter_get_arg_type(dict) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter entries;
    dbus_message_iter_recurse(dict, &entries);
    while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry, value;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT && key &&
                std::strcmp(key, "uri") == 0) {
                dbus_message_iter_recurse(&entry, &value);
                if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
                    const char* text = nullptr;
                    dbus_message_iter_get_basic(&value, &text);
                    *uri = text ? text : "";
                    return !uri->empty();
                }
            }
        }
        dbus_message_iter_next(&entries);
    }
    return false;
}

void AppendOption(DBusMessageIter* dict, const char* key, int type, const void* value) {
    DBusMessageIter entry, variant;
    const char signature[2] = {char(type), 0};
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// A PNG from an open file: rows top first, 0x00RRGGBB.
bool ReadPng(std::FILE* file, RgbPicture* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file)) return false;
    // Blue, green, red and alpha bytes: a little-endian 0xAARRGGBB.
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767) {
        png_image_free(&image);
        return false;
    }
    out->width = std::int32_t(image.width), out->height = std::int32_t(image.height);
    out->pels.assign(std::size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, out->pels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    for (std::uint32_t& p : out->pels)
        p &= 0xFFFFFF;
    return true;
}

} // namespace

bool PortalThere() {
    Bus bus = OpenBus(nullptr);
    if (!bus) return false;
    DBusError error;
    dbus_error_init(&error);
    bool there = dbus_bus_name_has_owner(bus.get(), kPortal, &error);
    dbus_error_free(&error);
    if (!there) {
        // Started by the bus on the first call.
        Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames"));
        Message reply(call ? dbus_connection_send_with_reply_and_block(bus.get(), call.get(), 2000,
                                                                       &error)
                           : nullptr);
        dbus_error_free(&error);
        DBusMessageIter it, names;
        if (reply && dbus_message_iter_init(reply.get(), &it) &&
            dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
            dbus_message_iter_recurse(&it, &names);
            for (; !there && dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING;
                 dbus_message_iter_next(&names)) {
                const char* name = nullptr;
                dbus_message_iter_get_basic(&names, &name);
                there = name && std::strcmp(name, kPortal) == 0;
            }
        }
    }
    Close(bus);
    return there;
}

bool PortalDrawsPointer() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::string list = desktops ? desktops : "";
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(':', at), list.size());
        if (strncasecmp(list.c_str() + at, "KDE", end - at) == 0 && end - at == 3) return true;
        at = end + 1;
    }
    return false;
}

PortalAnswer PortalScreenshot(bool interactive, std::string* uri, std::string* why) {
    Bus bus = OpenBus(why);
    if (!bus) return PortalAnswer::Failed;
    // The request's object path follows from our name and the token, so that
    // its answer is listened for before the call can bring it.
    std::string sender = dbus_bus_get_unique_name(bus.get());
    sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    static std::atomic<unsigned> counter{0};
    const std::string token =
        "glimmet" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    const std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    const std::string rule = "type='signal',interface='" + std::string(kRequest) +
                             "',member='Response',path='" + path + "'";
    // A portal that goes away answers nothing: its name's owner is watched.
    const std::string gone = "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
                             "arg0='" + std::string(kPortal) + "'";
    DBusError error;
    dbus_error_init(&error);
    dbus_bus_add_match(bus.get(), rule.c_str(), &error);
    if (!dbus_error_is_set(&error)) dbus_bus_add_match(bus.get(), gone.c_str(), &error);
    if (dbus_error_is_set(&error)) {
        *why = std::string("the portal's answer cannot be listened for: ") + error.message;
        dbus_error_free(&error);
        Close(bus);
        return PortalAnswer::Failed;
    }

    // Without a dialog of its own, the portal may first ask the user whether
    // programs may take screenshots; what the desktop answers it is heard.
    std::unique_ptr<AccessWatch> access;
    if (!interactive) access = std::make_unique<AccessWatch>(path);
    Message call(dbus_message_new_method_call(kPortal, kPortalPath, kScreenshot, "Screenshot"));
    const char* parent = "";
    DBusMessageIter args, options;
    dbus_message_iter_init_append(call.get(), &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    const char* tokenText = token.c_str();
    const dbus_bool_t no = FALSE, dialog = interactive ? TRUE : FALSE;
    AppendOption(&options, "handle_token", DBUS_TYPE_STRING, &tokenText);
    AppendOption(&options, "interactive", DBUS_TYPE_BOOLEAN, &dialog);
    AppendOption(&options, "modal", DBUS_TYPE_BOOLEAN, &no);
    dbus_message_iter_close_container(&args, &options);
    Message reply(
        dbus_connection_send_with_reply_and_block(bus.get(), call.get(), 30000, &error));
    if (!reply) {
        *why = std::string("the screenshot portal refused: ") + (error.message ? error.message : "");
        dbus_error_free(&error);
        Close(bus);
        return PortalAnswer::Failed;
    }

    const auto until = std::chrono::steady_clock::now() + (interactive ? kChoiceTime : kAnswerTime);
    bool answered = false;
    PortalAnswer answer = PortalAnswer::Failed;
    *why = "the screenshot portal did not answer";
    // The answers that came, taken in turn until one is ours.
    const auto take = [&] {
        while (DBusMessage* raw = dbus_connection_pop_message(bus.get())) {
            Message m(raw);
            if (dbus_message_is_signal(m.get(), "org.freedesktop.DBus", "NameOwnerChanged")) {
                const char *name = nullptr, *before = nullptr, *after = nullptr;
                if (dbus_message_get_args(m.get(), nullptr, DBUS_TYPE_STRING, &name,
                                          DBUS_TYPE_STRING, &before, DBUS_TYPE_STRING, &after,
                                          DBUS_TYPE_INVALID) &&
                    std::strcmp(name, kPortal) == 0 && *after == '\0') {
                    answered = true;
                    *why = "the screenshot portal went away before it answered";
                    break;
                }
                continue;
            }
            if (!dbus_message_is_signal(m.get(), kRequest, "Response") ||
                path != dbus_message_get_path(m.get()))
                continue;
            answered = true;
            DBusMessageIter it;
            dbus_uint32_t response = 2;
            if (dbus_message_iter_init(m.get(), &it) &&
                dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) {
                dbus_message_iter_get_basic(&it, &response);
                dbus_message_iter_next(&it);
            }
            // 0: done; 1: the user cancelled; 2: it failed.
            if (response == 0 && UriOf(&it, uri))
                answer = PortalAnswer::Taken;
            else if (response == 0)
                *why = "the screenshot portal handed back no picture";
            else if (response == 1 && interactive)
                answer = PortalAnswer::Cancelled;
            else
                *why = response == 1 ? "the screenshot was cancelled"
                                     : "the screenshot portal could not take the screen";
            break;
        }
    };
    while (!answered && std::chrono::steady_clock::now() < until &&
           dbus_connection_read_write(bus.get(), 200)) {
        take();
        if (answered || !access) continue;
        std::string refusal = access->Refusal();
        if (refusal.empty()) continue;
        // An answer may have come meanwhile.
        take();
        if (!answered) answered = true, *why = std::move(refusal);
    }
    if (answer != PortalAnswer::Failed) why->clear();
    Close(bus);
    return answer;
}

bool ReadPngFile(const std::string& uri, const std::string& keepDir, RgbPicture* out) {
    const std::string path = PathOfFileUri(uri);
    if (path.empty()) return false;
    bool removable = false;
    const int fd = OpenHandedFile(path, &removable);
    if (fd < 0) return false;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return false;
    }
    const bool read = ReadPng(file, out);
    if (read && removable) RemoveHandedFile(fd, path, keepDir);
    std::fclose(file);
    return read;
}

RgbPicture Shrunk(const RgbPicture& in, std::int32_t k) {
    if (k <= 1) return in;
    RgbPicture out;
    out.width = in.width / k, out.height = in.height / k;
    out.pels.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    const auto n = std::uint32_t(k * k);
    for (std::int32_t y = 0; y < out.height; ++y)
        for (std::int32_t x = 0; x < out.width; ++x) {
            std::uint32_t r = 0, g = 0, b = 0;
            for (std::int32_t v = 0; v < k; ++v)
                for (std::int32_t u = 0; u < k; ++u) {
                    const std::uint32_t p = in.pels[std::size_t(y * k + v) * std::size_t(in.width) +
                                                    std::size_t(x * k + u)];
                    r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
                }
            out.pels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
        }
    return out;
}

RgbPicture PlaceChosenPart(const RgbPicture& part, std::int32_t width, std::int32_t height,
                           const std::vector<std::int32_t>& scales, host::Rect* region) {
    RgbPicture screen;
    *region = host::Rect{};
    if (width <= 0 || height <= 0) return screen;
    screen.width = width, screen.height = height;
    screen.pels.assign(std::size_t(width) * std::size_t(height), 0);
    std::int32_t k = 1;
    for (const std::int32_t s : scales)
        if (s > k && part.width % s == 0 && part.height % s == 0) k = s;
    RgbPicture shrunk;
    if (k > 1) shrunk = Shrunk(part, k);
    const RgbPicture& logical = shrunk.pels.empty() ? part : shrunk;
    const std::int32_t w = std::min(logical.width, width), h = std::min(logical.height, height);
    if (w <= 0 || h <= 0) return screen;
    for (std::int32_t y = 0; y < h; ++y)
        std::copy_n(logical.pels.begin() + std::ptrdiff_t(y) * logical.width, w,
                    screen.pels.begin() + std::ptrdiff_t(y) * width);
    *region = host::Rect{0, height - h, w, height};
    return screen;
}

} // namespace host::wayland
