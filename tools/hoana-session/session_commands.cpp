#include "tools/hoana-session/session_commands.h"

#include <vector>

#include "desktop/storage/directory.h"
#include "engine/log/log.h"
#include "linux/core/runtime.h"
#include "linux/core/session.h"
#include "linux/platform/locale.h"
#include "linux/platform/raw_key.h"
#include "tools/hoana-session/emit_lines.h"
#include "tools/hoana-session/key_spec.h"
#include "tools/hoana-session/usage.h"

namespace hoana::session_tool {
namespace {

namespace session = linux_core::session;

std::string path_or_dash(const std::optional<std::filesystem::path>& path) {
  return path ? desktop_storage::directory::display(*path) : "-";
}

}  // namespace

int env(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return usage_error(err, "env takes no arguments");
  const auto runtime = linux_core::runtime::Runtime::probe();
  // The runtime reads the locale afresh on every use, as this does.
  const std::string locale = linux_platform::locale::system_locale();
  out << "config: " << path_or_dash(runtime->config_directory) << "\n"
      << "data: " << path_or_dash(runtime->desktop.data_directory()) << "\n"
      << "dictionaries: " << desktop_storage::directory::display(runtime->dictionaries_directory)
      << "\n"
      << "locale: " << (locale.empty() ? "-" : locale) << "\n"
      << "settings_store: " << (runtime->config_directory ? "yes" : "no") << "\n";
  return 0;
}

int keys(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage_error(err, "keys needs at least one KEY");
  std::vector<linux_platform::key_translation::RawKey> raw;
  for (const std::string_view key : args) {
    auto parsed = key_spec::parse(key);
    if (!parsed) return usage_error(err, parsed.error().describe());
    raw.push_back(*parsed);
  }
  const auto runtime = linux_core::runtime::Runtime::probe();
  const auto token = runtime->take_token();
  session::EngineState state;
  for (const auto& key : raw) {
    // A press, then its release, as a keyboard sends them; the release's reply is always empty.
    const auto reply = session::process_raw_key(*runtime, token, state, key);
    auto released = key;
    released.state |= linux_platform::key_translation::kReleaseMask;
    session::process_raw_key(*runtime, token, state, released);
    for (const auto& emit : reply.emits) {
      for (const auto& line : emit_lines(emit)) out << line << "\n";
    }
    out << "handled=" << (reply.handled ? "true" : "false") << "\n";
  }
  return 0;
}

}  // namespace hoana::session_tool
