// What our code asks of GIO, seen from inside the test binary: the binary defines the watched
// GIO functions itself, so our calls reach these first, and each passes the call on to the
// library unchanged.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace hoana::linux_ibus::testing::gio_watch {

// The messages handed to one connection while this lives, and how many of them it refused.
class Sends {
 public:
  explicit Sends(GDBusConnection* connection);
  ~Sends();
  Sends(const Sends&) = delete;
  Sends& operator=(const Sends&) = delete;

  int attempted() const;
  int refused() const;
};

// The names of the threads that removed objects from a connection while this lives, as the
// kernel holds them.
class Unregistering {
 public:
  Unregistering();
  ~Unregistering();
  Unregistering(const Unregistering&) = delete;
  Unregistering& operator=(const Unregistering&) = delete;

  std::vector<std::string> thread_names() const;
};

}  // namespace hoana::linux_ibus::testing::gio_watch
