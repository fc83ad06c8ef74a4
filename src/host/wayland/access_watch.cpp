#include "host/wayland/access_watch.h"

#include <dbus/dbus.h>

namespace host::wayland {
namespace {

constexpr char kAccess[] = "org.freedesktop.impl.portal.Access";
// The portal waits this long for the desktop's access dialog (D-Bus's
// default call timeout), then gives up without an answer.
constexpr auto kPortalPatience = std::chrono::seconds(25);

} // namespace

struct AccessWatch::Bus {
    DBusConnection* c = nullptr;
    std::string request;
    dbus_uint32_t asked = 0; // the serial of the portal's call to the dialog
    std::chrono::steady_clock::time_point askedAt;
};

AccessWatch::AccessWatch(const std::string& request) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!c) return;
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    // The portal's call to the dialog for this request, and the errors sent
    // back to the portal; nothing else of the bus.
    const char* portal = nullptr;
    DBusMessage* owner = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner");
    const char* name = "org.freedesktop.portal.Desktop";
    DBusMessage* reply = nullptr;
    if (owner && dbus_message_append_args(owner, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
        reply = dbus_connection_send_with_reply_and_block(c, owner, 2000, &error);
    dbus_error_free(&error);
    if (owner) dbus_message_unref(owner);
    if (reply &&
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &portal, DBUS_TYPE_INVALID)) {
        const std::string call = "type='method_call',interface='" + std::string(kAccess) +
                                 "',member='AccessDialog',arg0path='" + request + "'";
        const std::string errors = "type='error',destination='" + std::string(portal) + "'";
        const char* rules[] = {call.c_str(), errors.c_str()};
        const char** list = rules;
        const dbus_uint32_t flags = 0;
        DBusMessage* become =
            dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
        DBusMessage* done = nullptr;
        if (become && dbus_message_append_args(become, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &list, 2,
                                               DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID))
            done = dbus_connection_send_with_reply_and_block(c, become, 2000, &error);
        dbus_error_free(&error);
        if (become) dbus_message_unref(become);
        if (done) {
            dbus_message_unref(done);
            bus_ = std::make_unique<Bus>();
            bus_->c = c;
            bus_->request = request;
            c = nullptr;
        }
    }
    if (reply) dbus_message_unref(reply);
    if (c) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
}

AccessWatch::~AccessWatch() {
    if (!bus_) return;
    dbus_connection_close(bus_->c);
    dbus_connection_unref(bus_->c);
}

std::string AccessWatch::Refusal() {
    if (!bus_) return {};
    dbus_connection_read_write(bus_->c, 0);
    while (DBusMessage* m = dbus_connection_pop_message(bus_->c)) {
        std::string why;
        if (dbus_message_is_method_call(m, kAccess, "AccessDialog")) {
            bus_->asked = dbus_message_get_serial(m);
            bus_->askedAt = std::chrono::steady_clock::now();
        } else if (bus_->asked && dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_ERROR &&
                   dbus_message_get_reply_serial(m) == bus_->asked) {
            const char* text = nullptr;
            dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
            why = std::string("the desktop refused to ask whether screenshots may be taken: ") +
                  (text ? text : dbus_message_get_error_name(m));
        }
        dbus_message_unref(m);
        if (!why.empty()) return why;
    }
    if (bus_->asked && std::chrono::steady_clock::now() - bus_->askedAt > kPortalPatience)
        return "the desktop's dialog asking whether screenshots may be taken was not answered "
               "in time";
    return {};
}

} // namespace host::wayland
