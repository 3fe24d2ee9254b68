// What the program's objects say of themselves: the interface documents (with the comments the
// library's own introspection would drop) and the parsed descriptions GDBus routes calls by.
#pragma once

#include <gio/gio.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace hoana::linux_ibus::introspection {

// Each document written with its outer element indented by `level` steps of two spaces.
std::string factory_document(int level);
std::string engine_document(int level);
std::string service_document(int level);

// The whole answer to Introspect at a path that serves `documents` (each written at level 1).
std::string node_document(std::initializer_list<std::string_view> documents);

// Parsed once; owned by this module for the life of the process.
GDBusInterfaceInfo* factory_info();
GDBusInterfaceInfo* engine_info();
GDBusInterfaceInfo* service_info();
GDBusInterfaceInfo* properties_info();
GDBusInterfaceInfo* introspectable_info();

// The description of one of the interfaces above by name, or null.
GDBusInterfaceInfo* info_of(std::string_view interface_name);

}  // namespace hoana::linux_ibus::introspection
