#include "tools/hoana-session/session_commands.h"

#include <vector>

#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/intent_decision.h"
#include "desktop/storage/directory.h"
#include "engine/log/log.h"
#include "linux/core/run_key.h"
#include "linux/core/runtime.h"
#include "linux/platform/key_translation.h"
#include "linux/platform/locale.h"
#include "tools/hoana-session/emit_lines.h"
#include "tools/hoana-session/key_spec.h"
#include "tools/hoana-session/usage.h"

namespace hoana::session_tool {
namespace {

namespace session = linux_core::session;
using desktop_core::keys::intent::ComposingKeyIntent;

std::string path_or_dash(const std::optional<std::filesystem::path>& path) {
  return path ? desktop_storage::directory::display(*path) : "-";
}

// The key road as far as this session layer goes: translation, the intent, the first-key
// setup and the intent's execution under the coordinator's lock.
linux_core::executor::KeyReply type_key(linux_core::runtime::Runtime& runtime,
                                        session::ContextToken token, session::EngineState& state,
                                        const linux_platform::key_translation::RawKey& raw) {
  const auto snapshot = linux_platform::key_translation::snapshot(raw);
  if (!snapshot) return {};
  const auto document = runtime.desktop.settings()->current();
  const auto bindings = desktop_core::keys::bindings::ComposingKeyBindings::from_document(
      *document, desktop_core::DesktopPlatform::Linux);
  const auto intent = desktop_core::keys::intent::intent(
      *snapshot, session::is_composing(runtime, token), state.has_candidates(), bindings,
      desktop_core::DesktopPlatform::Linux);
  if (intent.kind() == ComposingKeyIntent::Kind::PassThrough) return {};
  if (!runtime.desktop.prepare_for_first_key().lexicon) {
    log::warn("hoana_linux_core::session", "key.no_lexicon");
  }
  auto guard = runtime.desktop.lock_coordinator();
  return session::run_key(*guard, token, state, *snapshot, intent, *document, bindings.input_mode,
                          bindings.slot_key_set);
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
    const auto reply = type_key(*runtime, token, state, key);
    for (const auto& emit : reply.emits) {
      for (const auto& line : emit_lines(emit)) out << line << "\n";
    }
    out << "handled=" << (reply.handled ? "true" : "false") << "\n";
  }
  return 0;
}

}  // namespace hoana::session_tool
