// Joining the daemon's bus and serving it until the connection ends or the program is told to
// stop.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <memory>
#include <string>

#include "linux/ibus/glib_ref.h"
#include "linux/ibus/key_lane.h"
#include "linux/ibus/session_runtime.h"

namespace hoana::linux_ibus::main {

struct Started {
  glib::Object<GDBusConnection> connection;
  std::shared_ptr<key_lane::KeyLane> lane;
};

// Connects to `address` as a bus client, gates callers, serves the factory and takes the
// well-known name. Calls are dispatched on the calling thread's default main context, keys
// on the lane when they may.
std::expected<Started, std::string> start(const std::string& address,
                                          std::shared_ptr<engine::SessionRuntime> runtime);

// Starts, then runs the main loop until the connection closes or SIGTERM, SIGINT or SIGHUP
// arrives, and drains the runtime's queued writes; the error's text when start-up fails.
std::expected<void, std::string> serve(const std::string& address,
                                       std::shared_ptr<engine::SessionRuntime> runtime);

}  // namespace hoana::linux_ibus::main
