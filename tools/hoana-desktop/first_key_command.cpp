/*
 * Builds a desktop runtime from directories given on the command line and runs its first-key
 * preparation, printing the size of the lexicon that came up. The building is kept apart in
 * tool_runtime, so that other subcommands start from the same setup. Settings, locale, dictionary
 * version and directories are gathered in one Parts value, which is then moved into the runtime.
 */
#include "tools/hoana-desktop/first_key_command.h"

#include <cstdlib>
#include <string>

#include "desktop/core/engine/dictionary_version.h"
#include "desktop/storage/live_settings.h"
#include "desktop/storage/settings_file_store.h"

namespace hoana::desktop_tool {
namespace {

using desktop_storage::settings_file::LiveSettings;
using desktop_storage::settings_file::SettingsFileStore;

int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << "\nusage: " << kFirstKeyUsage.substr(7);
  return 2;
}

// The order is the POSIX precedence for messages. A variable set to nothing counts as unset: with
// LC_ALL="" and LANG="ja_JP.UTF-8" the result is "ja_JP.UTF-8". Empty when none of them is set.
std::string system_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

std::unique_ptr<desktop_core::runtime::DesktopRuntime> tool_runtime(
    const std::optional<std::filesystem::path>& config, std::optional<std::filesystem::path> data,
    std::optional<std::filesystem::path> dictionaries) {
  desktop_core::runtime::DesktopRuntime::Parts parts;
  // The engine wants absolute paths; the shell gives relative ones.
  if (data) parts.data_directory = std::filesystem::absolute(*data);
  // The runtime gets two objects over the same directory, one to read the live settings and one as
  // the store.
  if (config) {
    parts.settings = std::make_shared<LiveSettings>(SettingsFileStore(*config));
    parts.settings_store = std::make_unique<SettingsFileStore>(*config);
  } else {
    parts.settings = std::make_shared<desktop_core::settings::StaticSettingsProvider>(
        desktop_core::settings::SettingsDocument());
  }
  if (dictionaries) dictionaries = std::filesystem::absolute(*dictionaries);
  // Captures a copy, because the runtime keeps this function after tool_runtime has returned. The
  // path was made absolute above, so a later change of working directory does not move it.
  parts.dictionaries_directory = [dictionaries] { return dictionaries; };
  parts.locale = system_locale;
  parts.dictionary_version = desktop_core::dictionary_artifacts::dictionary_version(
      desktop_core::dictionary_artifacts::kProgramVersion);
  return std::make_unique<desktop_core::runtime::DesktopRuntime>(std::move(parts));
}

int first_key_command(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
  std::optional<std::filesystem::path> config, data, dictionaries;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Points at the option the argument names, and the next argument is stored through it. A
    // repeated option overwrites the earlier value.
    std::optional<std::filesystem::path>* target = nullptr;
    if (args[i] == "--config") target = &config;
    if (args[i] == "--data") target = &data;
    if (args[i] == "--dict") target = &dictionaries;
    if (target == nullptr) return usage_error(err, "unknown argument " + std::string(args[i]));
    if (i + 1 >= args.size()) return usage_error(err, std::string(args[i]) + " needs a directory");
    *target = std::filesystem::path(args[++i]);
  }
  if (!config) return usage_error(err, "first-key needs --config DIR");
  const auto runtime = tool_runtime(config, std::move(data), std::move(dictionaries));
  const auto& setup = runtime->prepare_for_first_key();
  // A missing lexicon is an answer here, not a failure: it is printed and the status stays 0.
  if (setup.lexicon) {
    out << "lexicon records=" << setup.lexicon->records
        << " prefix_entries=" << setup.lexicon->prefix_entries << '\n';
  } else {
    out << "lexicon absent\n";
  }
  return 0;
}

}  // namespace hoana::desktop_tool
