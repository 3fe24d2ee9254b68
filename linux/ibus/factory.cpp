/*
 * Answers the daemon's request for an engine by building an Engine and its Service, putting both
 * on the bus at one new path, and returning that path. The two objects share a runtime, a session
 * token and a record of registration ids. The interfaces go up in a fixed order: engine, service,
 * then the standard ones. A failure on the way takes down what was registered before it, so a
 * failed request leaves no half-served path. The factory object itself is registered with the same
 * kind of rollback.
 */
#include "linux/ibus/factory.h"

#include "linux/ibus/bus_names.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/introspection.h"
#include "linux/ibus/object_server.h"
#include "linux/ibus/service.h"
#include "linux/ibus/standard_interfaces.h"

namespace hoana::linux_ibus::factory {

std::expected<std::string, std::string> Factory::create_engine(GDBusConnection* connection,
                                                               std::string_view name) {
  // The name is checked first, so a request for an unknown engine uses up neither a number nor a
  // token.
  if (name != bus_names::kEngineName)
    return std::unexpected("Cannot find engine " + std::string(name));
  // fetch_add returns the count before the addition, so the first engine gets 0 + 1 = 1 and the
  // next gets 2. Being atomic, it gives overlapping calls different numbers and therefore
  // different paths.
  const std::uint64_t number = next_engine_.fetch_add(1) + 1;
  const std::string path = std::string(bus_names::kEnginePathPrefix) + std::to_string(number);
  if (!g_variant_is_object_path(path.c_str()))
    return std::unexpected("not an object path: " + path);
  const std::uint64_t token = runtime_->take_token();

  // Created empty and shared, because the ids are known only after each registration while Engine
  // and Service need the record when they are constructed. Each id is filled in below as it
  // arrives.
  auto registrations = std::make_shared<engine::Registrations>();
  auto made = std::make_shared<engine::Engine>(path, runtime_, token, registrations, key_road_);
  // The handler captures the shared pointer, so the Engine lives at least as long as the handler
  // does.
  auto engine_id = object_server::register_interface(
      connection, path.c_str(), introspection::engine_info(),
      [made](GDBusMethodInvocation* invocation, const char* method, GVariant* parameters) {
        made->call(invocation, method, parameters);
      });
  // Nothing is registered yet at this point, so there is nothing to take down. The number stays
  // used.
  if (!engine_id) return std::unexpected(engine_id.error());
  registrations->engine = *engine_id;

  auto service = std::make_shared<engine::Service>(path, runtime_, token, registrations);
  auto service_id = object_server::register_interface(
      connection, path.c_str(), introspection::service_info(),
      [service](GDBusMethodInvocation* invocation, const char* method, GVariant* parameters) {
        service->call(invocation, method, parameters);
      });
  // An engine without its Service could never be destroyed: take it down again.
  if (!service_id) {
    engine::unregister_interfaces(connection, *registrations);
    return std::unexpected(service_id.error());
  }
  registrations->service = *service_id;

  auto standard = standard_interfaces::register_at(
      connection, path.c_str(),
      {.interfaces = {bus_names::kEngineInterface, bus_names::kServiceInterface},
       .engine = made,
       .document = introspection::node_document(
           {introspection::engine_document(1), introspection::service_document(1)})});
  if (!standard) {
    // Both ids have been recorded by now, so the engine and the service come down together.
    engine::unregister_interfaces(connection, *registrations);
    return std::unexpected(standard.error());
  }
  registrations->properties = standard->properties;
  registrations->introspectable = standard->introspectable;
  // The lane learns of the engine last, so it never holds a path whose registration failed.
  // Without a lane this step is skipped.
  if (lane_) lane_->add(path, made);
  return path;
}

std::expected<void, std::string> register_factory(GDBusConnection* connection,
                                                  std::shared_ptr<Factory> factory) {
  // The handler ignores the method name because the factory interface declares a single method,
  // CreateEngine. The new engine is served on the connection that the call came in on.
  auto id = object_server::register_interface(
      connection, bus_names::kFactoryPath, introspection::factory_info(),
      [factory](GDBusMethodInvocation* invocation, const char*, GVariant* parameters) {
        const gchar* name = nullptr;
        // "&s" borrows the string from the parameters: it must not be freed, and it is valid only
        // while they are.
        g_variant_get(parameters, "(&s)", &name);
        auto path =
            factory->create_engine(g_dbus_method_invocation_get_connection(invocation), name);
        if (!path) return object_server::fail(invocation, path.error());
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path->c_str()));
      });
  if (!id) return std::unexpected(id.error());
  auto standard = standard_interfaces::register_at(
      connection, bus_names::kFactoryPath,
      {.interfaces = {bus_names::kFactoryInterface},
       .engine = nullptr,
       .document = introspection::node_document({introspection::factory_document(1)})});
  if (!standard) {
    // Without its standard interfaces the factory is withdrawn again, so an error returned here
    // means nothing stays registered.
    g_dbus_connection_unregister_object(connection, *id);
    return std::unexpected(standard.error());
  }
  return {};
}

}  // namespace hoana::linux_ibus::factory
