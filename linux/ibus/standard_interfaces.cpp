/*
 * Answers the standard D-Bus calls on properties and introspection for one object path.
 * register_at moves the path's contents into one shared, constant block that both handlers hold,
 * so the data outlives the call that registered them. A properties call is first unpacked by
 * method, then its interface is checked, and only then is a property read or set; the engine is
 * the one source of property values. Introspection just returns the stored document.
 */
#include "linux/ibus/standard_interfaces.h"

#include <algorithm>
#include <string_view>

#include "linux/ibus/bus_names.h"
#include "linux/ibus/introspection.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::standard_interfaces {

namespace {

// These interfaces count as known at every path without being listed in its contents, so GetAll on
// them gives an empty set rather than an unknown-interface error.
bool is_standard(std::string_view name) {
  return name == bus_names::kPropertiesInterface || name == bus_names::kIntrospectableInterface ||
         name == bus_names::kPeerInterface;
}

void unknown_interface(GDBusMethodInvocation* invocation, const char* name) {
  const std::string text = std::string("Unknown interface '") + name + "'";
  g_dbus_method_invocation_return_dbus_error(
      invocation, "org.freedesktop.DBus.Error.UnknownInterface", text.c_str());
}

void answer_properties(const PathContents& at, GDBusMethodInvocation* invocation,
                       std::string_view method, GVariant* parameters) {
  const gchar* interface_name = nullptr;
  const gchar* name = nullptr;
  GVariant* value = nullptr;
  if (method == "GetAll") {
    g_variant_get(parameters, "(&s)", &interface_name);
  } else if (method == "Get") {
    g_variant_get(parameters, "(&s&s)", &interface_name, &name);
  } else {
    // Anything but GetAll and Get is unpacked as Set, so the registered interface description must
    // admit no other method.
    g_variant_get(parameters, "(&s&sv)", &interface_name, &name, &value);
  }
  // For v, g_variant_get hands over a reference; held_value keeps its own and that one is given
  // back, so the early returns below stay balanced. For Get and GetAll, value is still null.
  const glib::Variant held_value(value);
  if (value) g_variant_unref(value);

  const bool served = std::ranges::find(at.interfaces, interface_name) != at.interfaces.end();
  if (!served && !is_standard(interface_name)) return unknown_interface(invocation, interface_name);
  // False at the factory's path, where at.engine is null, so the dereference further down is
  // reached only with an engine.
  const bool engine = at.engine && std::string_view(interface_name) == bus_names::kEngineInterface;

  if (method == "GetAll") {
    const glib::Variant all =
        engine ? engine::Engine::all_properties()
               : glib::Variant(g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    return g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a{sv})", all.get()));
  }
  if (method == "Get") {
    const auto found = engine ? engine::Engine::property(name) : std::nullopt;
    if (!found) return object_server::unknown_property(invocation, name);
    return g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", found->get()));
  }
  // ContentType is the one property Set accepts; other names are answered as unknown, even if Get
  // can read them.
  if (!engine || std::string_view(name) != "ContentType")
    return object_server::unknown_property(invocation, name);
  if (!at.engine->set_content_type(held_value.get())) {
    const std::string text =
        std::string("ContentType takes (uu), not ") + g_variant_get_type_string(held_value.get());
    return g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.InvalidArgs", text.c_str());
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

std::expected<Ids, std::string> register_at(GDBusConnection* connection, const char* path,
                                            PathContents contents) {
  auto shared = std::make_shared<const PathContents>(std::move(contents));
  Ids ids;
  auto properties = object_server::register_interface(
      connection, path, introspection::properties_info(),
      [shared](GDBusMethodInvocation* invocation, const char* method, GVariant* parameters) {
        answer_properties(*shared, invocation, method, parameters);
      });
  if (!properties) return std::unexpected(properties.error());
  ids.properties = *properties;
  auto introspectable = object_server::register_interface(
      connection, path, introspection::introspectable_info(),
      [shared](GDBusMethodInvocation* invocation, const char*, GVariant*) {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(s)", shared->document.c_str()));
      });
  if (!introspectable) {
    g_dbus_connection_unregister_object(connection, ids.properties);
    return std::unexpected(introspectable.error());
  }
  ids.introspectable = *introspectable;
  return ids;
}

}  // namespace hoana::linux_ibus::standard_interfaces
