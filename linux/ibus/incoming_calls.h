// What the connection's filters share: which incoming messages are calls to our objects, and
// answering a call from inside a filter.
#pragma once

#include <gio/gio.h>

#include <string>

namespace hoana::linux_ibus::incoming_calls {

// The object path of `message` when it is an incoming method call to the factory or an engine
// path; null for every other message.
const char* our_call_path(GDBusMessage* message, gboolean incoming);

// Sends `reply` to `call` unless the caller asked for none, and drops `reply`.
void send_reply(GDBusConnection* connection, GDBusMessage* call, GDBusMessage* reply);

// Answers `call` from a filter with an error and drops it; nothing is sent when no reply is
// wanted. Gives the null a filter returns for a message it took.
GDBusMessage* refuse(GDBusConnection* connection, GDBusMessage* call, const char* error,
                     const std::string& text);

}  // namespace hoana::linux_ibus::incoming_calls
