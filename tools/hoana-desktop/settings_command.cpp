/*
 * Reads and changes the settings file of a directory from the shell. settings_command picks the
 * action and checks its argument count, after which each action makes its own SettingsFileStore.
 * Showing only loads the document; the two changing actions edit it inside the store's update
 * callback, copy out what they want to print, and print it only once the update has succeeded.
 * Command line mistakes give status 2, store errors 1.
 */
#include "tools/hoana-desktop/settings_command.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "desktop/core/settings/engine_settings.h"
#include "desktop/storage/settings_file_store.h"

namespace hoana::desktop_tool {
namespace {

using desktop_core::settings::document::SettingsDocument;
using desktop_storage::settings_file::SettingsFileError;
using desktop_storage::settings_file::SettingsFileStore;
namespace choices = desktop_core::settings::choices;
namespace engine_settings = desktop_core::settings::engine_settings;

int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << "\nusage: " << kSettingsUsage.substr(7);
  return 2;
}

// Shared by the three actions, so a store error always ends in status 1.
int store_error(std::ostream& err, const SettingsFileError& error) {
  err << "hoana-desktop: " << error.describe() << '\n';
  return 1;
}

const char* flag(bool value) { return value ? "true" : "false"; }

// Prints one name=value line per setting in a fixed order. The values come from the engine
// settings derived from the document, not from its raw JSON, so a key that set stored shows up
// here only as far as engine_settings() takes it up.
void print_settings(const SettingsDocument& document, std::ostream& out) {
  const engine_settings::EngineSettings s = document.engine_settings();
  out << "revision=" << document.revision() << '\n'
      << "hanji_first=" << flag(s.hanji_first) << '\n'
      << "hanji_output=" << flag(s.hanji_output) << '\n'
      << "literal_roman_candidate=" << flag(s.literal_roman_candidate) << '\n'
      << "nasal_marker_uppercase=" << flag(s.nasal_marker_uppercase) << '\n'
      << "custom_dictionary=" << flag(s.custom_dictionary) << '\n';
  // Refers into the local copy `s`, which lives until the end of the function.
  const engine_settings::DictionarySourceSwitches& d = s.dictionary_sources;
  // Pairs each printed name with its switch by hand; a new switch has to be added here too, or it
  // will be missing from the output.
  const std::pair<const char*, bool> switches[] = {
      {"kautian", d.kautian},
      {"hoanatv", d.hoanatv},
      {"ihoana", d.ihoana},
      {"sitbut", d.sitbut},
      {"taihoa", d.taihoa},
      {"taijit", d.taijit},
      {"kungge", d.kungge},
      {"stti", d.stti},
      {"khpoo", d.khpoo},
      {"variant", d.variant},
      {"khiin", d.khiin},
      {"lkk", d.lkk},
      {"dev", d.dev},
      {"accent_lukang", d.accent_lukang},
      {"accent_sansia", d.accent_sansia},
      {"accent_taipak", d.accent_taipak},
      {"accent_gilan", d.accent_gilan},
      {"accent_tainan", d.accent_tainan},
      {"accent_kaohsiung", d.accent_kaohsiung},
      {"accent_kinmen", d.accent_kinmen},
      {"accent_makung", d.accent_makung},
      {"accent_sintik", d.accent_sintik},
      {"accent_taichung", d.accent_taichung},
      {"name_appendix", d.name_appendix},
      {"alt_reading", d.alt_reading},
  };
  for (const auto& [name, on] : switches) {
    out << "dictionary_sources." << name << '=' << flag(on) << '\n';
  }
  out << "input_mode=" << choices::stored_name(s.input_mode) << '\n'
      << "candidate_display=" << choices::stored_name(s.candidate_display) << '\n'
      << "syllable_separator=" << choices::stored_name(s.syllable_separator) << '\n';
}

int show(std::string_view dir, std::ostream& out, std::ostream& err) {
  const auto document = SettingsFileStore(dir).load();
  if (!document) return store_error(err, document.error());
  print_settings(*document, out);
  return 0;
}

// The value is JSON, so a string needs its own quotes inside the shell's: true and 3 are read as
// they stand, but a bare word is refused.
int set(std::string_view dir, std::string_view key, std::string_view text, std::ostream& out,
        std::ostream& err) {
  // The last argument turns exceptions off; bad input comes back as a discarded value, tested on
  // the next line.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return usage_error(err, "not a JSON value: " + std::string(text));
  std::uint64_t revision = 0;
  const auto done = SettingsFileStore(dir).update([&](SettingsDocument& document) {
    document.set_raw(key, std::move(value));
    // Read after set_raw, so the number printed is the one that follows the change. The document
    // is reachable only inside the callback, hence the variable outside it.
    revision = document.revision();
  });
  if (!done) return store_error(err, done.error());
  out << "revision=" << revision << '\n';
  return 0;
}

// Applies one switch request to the stored document and prints the name of the mode that results.
int switch_mode(std::string_view dir, std::string_view number, std::ostream& out,
                std::ostream& err) {
  unsigned request = 0;
  const auto [end, failure] =
      std::from_chars(number.data(), number.data() + number.size(), request);
  // Tested before the cast below, which would accept too large a number without complaint. "256"
  // fails the range, "-1" does not read as unsigned, and "7x" leaves a character over.
  if (failure != std::errc() || end != number.data() + number.size() || request > 255) {
    return usage_error(err, "switch-mode takes a number from 0 to 255: " + std::string(number));
  }
  // Only a starting value: the callback replaces it, and it is not printed if the update fails.
  choices::InputMode mode = choices::InputMode::TaiLo;
  const auto done = SettingsFileStore(dir).update([&](SettingsDocument& document) {
    // The cast does not check that the number names an enumerator; whatever was typed from 0 to
    // 255 reaches switch_input_mode.
    mode = document.switch_input_mode(static_cast<engine_settings::InputModeSwitch>(request));
  });
  if (!done) return store_error(err, done.error());
  out << choices::stored_name(mode) << '\n';
  return 0;
}

}  // namespace

int settings_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // Has to come first, since args[0] is read right after it.
  if (args.empty()) return usage_error(err, "settings needs show, set or switch-mode");
  const std::string_view action = args[0];
  if (action == "show") {
    if (args.size() != 2) return usage_error(err, "settings show takes a directory");
    return show(args[1], out, err);
  }
  if (action == "set") {
    // The counts include the action word itself: set, directory, key and value make 4.
    if (args.size() != 4) return usage_error(err, "settings set takes a directory, a key, a value");
    return set(args[1], args[2], args[3], out, err);
  }
  if (action == "switch-mode") {
    if (args.size() != 3)
      return usage_error(err, "settings switch-mode takes a directory, a number");
    return switch_mode(args[1], args[2], out, err);
  }
  return usage_error(err, "unknown settings command " + std::string(action));
}

}  // namespace hoana::desktop_tool
