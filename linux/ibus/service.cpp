#include "linux/ibus/service.h"

#include "linux/ibus/bus_names.h"

namespace hoana::linux_ibus::engine {

Service::Service(std::string path, std::shared_ptr<SessionRuntime> runtime, std::uint64_t token,
                 std::shared_ptr<Registrations> registrations)
    : path_(std::move(path)),
      runtime_(std::move(runtime)),
      token_(token),
      registrations_(std::move(registrations)) {}

void Service::call(GDBusMethodInvocation* invocation, const char*, GVariant*) {
  // Destroy is the only member; GDBus refused it already if it carried arguments.
  if (registrations_->destroyed)
    return answer_destroyed(invocation, bus_names::kServiceInterface, path_);
  registrations_->destroyed = true;
  try {
    runtime_->release(token_);
  } catch (...) {
    // The composition is given up either way; Destroy itself never fails.
  }
  unregister_later(g_dbus_method_invocation_get_connection(invocation), registrations_);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace hoana::linux_ibus::engine
