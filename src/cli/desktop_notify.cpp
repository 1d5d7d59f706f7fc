// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/desktop_notify.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <memory>

namespace pw::cli {
namespace {

// libdbus wants a private connection closed by its owner before the last reference is dropped;
// unref alone is not enough.
struct ConnectionClose {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};

// Upper limit for the blocking call, so a service that does not answer holds the command for five
// seconds at most.
constexpr int kReplyWaitMs = 5000;

}  // namespace

// Builds one Notify call by hand and waits for its reply. Each failure simply returns, and the
// unique_ptrs release the connection and message on every path.
void SendDesktopNotification(const std::string& summary, const std::string& body) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection, so that closing it never touches a shared one.
    std::unique_ptr<DBusConnection, ConnectionClose> bus(
        dbus_bus_get_private(DBUS_BUS_SESSION, &error));
    if (!bus) {
        dbus_error_free(&error);
        return;
    }
    // Connections from dbus_bus_get_private end the whole process by default when the bus goes
    // away; a lost notification must not do that.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
    std::unique_ptr<DBusMessage, MessageUnref> call(dbus_message_new_method_call(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify"));
    if (!call) return;

    const char* app = "Pagewren";
    const char* icon = "pagewren";
    const char* summaryText = summary.c_str();
    const char* bodyText = body.c_str();
    // Zero asks for a new notification instead of replacing one, and the timeout of -1 leaves the
    // display time to the service.
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(call.get(), &args);
    // The order and types have to follow Notify's signature, susssasa{sv}i. libdbus takes the
    // address of each value, hence the named variables.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryText) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
    // No actions: there is no window to show when it is clicked.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_close_container(&args, &actions);
    // An empty array still has to be opened and closed, or the argument would be missing from the
    // message.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_close_container(&args, &hints);
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    if (!ok) return;
    // Only invalid UTF-8 can fail here; a title that is not is simply not shown.
    std::unique_ptr<DBusMessage, MessageUnref> reply(
        dbus_connection_send_with_reply_and_block(bus.get(), call.get(), kReplyWaitMs, &error));
    // Does nothing when no error was set, so it needs no test.
    dbus_error_free(&error);
}

}  // namespace pw::cli
