/*
 * Derives the per-user folders from the XDG variables with HOME as the fallback, and the installed
 * paths from a fixed prefix. UserDirectories::resolve joins both bases with kFolder, and
 * config_directory and data_directory each hand out one half of its result. Nothing is cached, so
 * a changed environment takes effect at the next call.
 */
#include "linux/platform/paths.h"

#include <cstdlib>
#include <string>

namespace hoana::linux_platform::paths {
namespace {

constexpr std::string_view kFolder = "sowlan";

// An unset and an empty variable mean the same here.
std::optional<std::string_view> non_empty(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  // The view points into the environment itself, so callers copy it into a path before the
  // variable can change.
  return std::string_view(value);
}

}  // namespace

std::optional<std::filesystem::path> xdg_base(std::string_view variable,
                                              std::string_view default_relative) {
  if (const auto value = non_empty(std::string(variable).c_str())) {
    std::filesystem::path base(*value);
    // A relative value is treated as unset: XDG_CONFIG_HOME=conf with HOME=/home/u gives
    // /home/u/.config.
    if (base.is_absolute()) return base;
  }
  const auto home = non_empty("HOME");
  if (!home) return std::nullopt;
  return std::filesystem::path(*home) / default_relative;
}

std::optional<UserDirectories> UserDirectories::resolve() {
  auto config = xdg_base("XDG_CONFIG_HOME", ".config");
  if (!config) return std::nullopt;
  auto data = xdg_base("XDG_DATA_HOME", ".local/share");
  if (!data) return std::nullopt;
  return UserDirectories{*config / kFolder, *data / kFolder};
}

std::optional<std::filesystem::path> config_directory() {
  // Empty when the data base is missing too, even if the configuration base is known.
  if (auto directories = UserDirectories::resolve()) return std::move(directories->config);
  return std::nullopt;
}

std::optional<std::filesystem::path> data_directory() {
  if (auto directories = UserDirectories::resolve()) return std::move(directories->data);
  return std::nullopt;
}

std::filesystem::path dictionaries_directory() {
  // Unlike the XDG variables, this one may hold a relative path.
  if (const auto value = non_empty("SOWLAN_DATA_DIR")) {
    return std::filesystem::path(*value) / "dictionaries";
  }
  return InstallLayout::shipped().dictionaries_directory();
}

std::filesystem::path settings_binary() { return InstallLayout::shipped().settings_binary(); }

std::filesystem::path InstallLayout::share_directory() const { return prefix_ / "share" / kFolder; }

std::filesystem::path InstallLayout::dictionaries_directory() const {
  return share_directory() / "dictionaries";
}

std::filesystem::path InstallLayout::settings_binary() const {
  return prefix_ / "bin" / "sowlan-settings";
}

}  // namespace hoana::linux_platform::paths
