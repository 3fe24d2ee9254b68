// ProcessKeyEvent answered on GDBus's worker thread, where the call is read, instead of on the
// main context: each hop between the two threads costs a wakeup and a lock handed back and
// forth, and a key pays them on the way in and for every signal on the way out. A key takes
// this lane only while no other call to our paths is queued or running on the main context,
// so calls are still handled one at a time, in arrival order; any other key takes the main
// context as before.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "linux/ibus/engine.h"

namespace hoana::linux_ibus::key_lane {

class KeyLane {
 public:
  // Installs the lane's filter on `connection`; install it after the caller gate, so refused
  // callers never reach it.
  static std::shared_ptr<KeyLane> install(GDBusConnection* connection);

  // Keys on `path` may be answered on the lane from now on; the lane holds no engine alive.
  void add(const std::string& path, const std::shared_ptr<engine::Engine>& engine);
  // No key takes the lane after this returns, and none is running on it: the program may end.
  // Removes the filter; call it while the connection is still held.
  void close();

  struct State;

 private:
  KeyLane(std::shared_ptr<State> state, GDBusConnection* connection, guint filter)
      : state_(std::move(state)), connection_(connection), filter_(filter) {}
  std::shared_ptr<State> state_;
  // Not held: the connection holds the factory that holds us.
  GDBusConnection* connection_;
  guint filter_;
};

}  // namespace hoana::linux_ibus::key_lane
