// Properties and Introspectable, served by us at each of our paths rather than by GDBus: its
// own answers would give the wrong errors and drop the documents' comments.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "linux/ibus/engine.h"

namespace hoana::linux_ibus::standard_interfaces {

struct PathContents {
  // The interfaces of ours at the path.
  std::vector<std::string> interfaces;
  // The engine at the path; null at the factory's.
  std::shared_ptr<engine::Engine> engine;
  // The answer to Introspect.
  std::string document;
};

struct Ids {
  guint properties = 0;
  guint introspectable = 0;
};

// Registers both; on a refusal nothing stays registered and the refusal's text is given.
std::expected<Ids, std::string> register_at(GDBusConnection* connection, const char* path,
                                            PathContents contents);

}  // namespace hoana::linux_ibus::standard_interfaces
