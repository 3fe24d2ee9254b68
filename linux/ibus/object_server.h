// Serving our interfaces through GDBus: registrations that own their handler, and the error
// replies every interface shares.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <string>

namespace hoana::linux_ibus::object_server {

// Answers one call: `method` and `parameters` as GDBus decoded and checked them against the
// interface's description. It must answer `invocation` exactly once.
using Handler = std::function<void(GDBusMethodInvocation* invocation, const char* method,
                                   GVariant* parameters)>;

// Registers `handler` for `info` at `path`. Calls reach it on the main context of the thread
// that registers; no exception leaves it (one that escapes is answered as a failure). The
// handler is dropped when the registration ends. Gives the id, or GDBus's refusal text.
std::expected<guint, std::string> register_interface(GDBusConnection* connection, const char* path,
                                                     GDBusInterfaceInfo* info, Handler handler);

inline constexpr char kFailedError[] = "org.freedesktop.DBus.Error.Failed";
inline constexpr char kUnknownMethodError[] = "org.freedesktop.DBus.Error.UnknownMethod";

// org.freedesktop.DBus.Error.Failed with `text`.
void fail(GDBusMethodInvocation* invocation, const std::string& text);
// The text a call is failed with when its handler threw the exception being handled: its
// message, or "internal error" for one that is no std::exception. Only inside a catch block.
std::string failure_text();
// The standard error for a property the interface does not have: "Unknown property 'X'".
void unknown_property(GDBusMethodInvocation* invocation, const char* name);
// The standard error for a member the interface does not have: "Unknown method 'X'".
std::string unknown_method_text(const char* member);

}  // namespace hoana::linux_ibus::object_server
