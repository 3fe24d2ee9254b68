// Only the IBus daemon may call the factory and the engines: any other client on its bus could
// otherwise type into another application's engine. Introspection stays open to all.
#pragma once

#include <gio/gio.h>

#include <string>

namespace hoana::linux_ibus::caller_gate {

// Installs the gate on `connection` before anything is served. `daemon_owner` is the unique
// name that owned "org.freedesktop.IBus" at start-up (empty when none did: ibus-daemon itself
// calls as the bus). Calls the daemon may make then go through member_check.h.
void install(GDBusConnection* connection, std::string daemon_owner);

// Whether `sender` may call our objects, given the start-up owner.
bool is_daemon(const char* sender, const std::string& daemon_owner);

}  // namespace hoana::linux_ibus::caller_gate
