// The Service interface beside each engine: Destroy.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "linux/ibus/session_runtime.h"
#include "linux/ibus/teardown.h"

namespace hoana::linux_ibus::engine {

class Service {
 public:
  Service(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
          std::shared_ptr<Registrations> registrations);

  // Destroy: releases the context's composition, answers, and removes the path's interfaces on
  // a thread of its own.
  void call(GDBusMethodInvocation* invocation, const char* method, GVariant* parameters);

 private:
  std::string path_;
  std::shared_ptr<SessionRuntime> runtime_;
  std::uint64_t token_;
  std::shared_ptr<Registrations> registrations_;
};

}  // namespace hoana::linux_ibus::engine
