/*
 * Answers env by probing the runtime and printing its directories and the locale, one per line,
 * with a dash for an absent value.
 */
#include "tools/hoana-session/session_commands.h"

#include "desktop/storage/directory.h"
#include "engine/log/log.h"
#include "linux/core/runtime.h"
#include "linux/platform/locale.h"
#include "tools/hoana-session/usage.h"

namespace hoana::session_tool {
namespace {

std::string path_or_dash(const std::optional<std::filesystem::path>& path) {
  return path ? desktop_storage::directory::display(*path) : "-";
}

}  // namespace

int env(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return usage_error(err, "env takes no arguments");
  const auto runtime = linux_core::runtime::Runtime::probe();
  // The runtime reads the locale afresh on every use, as this does.
  const std::string locale = linux_platform::locale::system_locale();
  // The dictionaries directory is not optional, so it has no dash form. settings_store says yes
  // exactly when the config line shows a path, as both depend on config_directory.
  out << "config: " << path_or_dash(runtime->config_directory) << "\n"
      << "data: " << path_or_dash(runtime->desktop.data_directory()) << "\n"
      << "dictionaries: " << desktop_storage::directory::display(runtime->dictionaries_directory)
      << "\n"
      << "locale: " << (locale.empty() ? "-" : locale) << "\n"
      << "settings_store: " << (runtime->config_directory ? "yes" : "no") << "\n";
  return 0;
}

}  // namespace hoana::session_tool
