/*
 * Turns a written key such as "Ctrl+Left" into the snapshot of a key press and prints what the key
 * rules decide for it. parse_key strips the modifiers and tries the named keys, then the digit
 * keys, then a single character. key_command loads the settings if a directory was given, derives
 * the composing bindings from them, and asks the symbol picker, the global shortcuts or the key
 * intent, in that order. The first that applies gives the single line of output.
 */
#include "tools/hoana-desktop/key_command.h"

#include <array>
#include <filesystem>
#include <optional>

#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/intent_decision.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/keys/symbol_picker_intent.h"
#include "desktop/storage/settings_file_store.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_tool {
namespace {

using desktop_core::DesktopPlatform;
using desktop_core::keys::key_event::KeyEventSnapshot;
using desktop_core::keys::navigation::CandidateNavigation;
using desktop_core::keys::navigation::CaretEdge;
namespace keys = desktop_core::keys;

// One key that is written by name, with the snapshot fields it fills.
struct NamedKey {
  std::string_view name;
  std::string_view text;  // empty: the key types nothing
  bool non_character;
  std::optional<CandidateNavigation> navigation;
  std::optional<CaretEdge> edge;
};

// Names match exactly, case included. Delete is the one entry that both carries text and counts as
// a non-character key; the arrows, paging keys, Home and End carry no text.
constexpr std::array<NamedKey, 14> kNamedKeys = {{
    {"Tab", "\t", false, std::nullopt, std::nullopt},
    {"Enter", "\r", false, std::nullopt, std::nullopt},
    {"Space", " ", false, std::nullopt, std::nullopt},
    {"Escape", "\x1B", false, std::nullopt, std::nullopt},
    {"BackSpace", "\x08", false, std::nullopt, std::nullopt},
    {"Delete", "\x7F", true, std::nullopt, std::nullopt},
    {"Left", "", true, CandidateNavigation::Left, std::nullopt},
    {"Right", "", true, CandidateNavigation::Right, std::nullopt},
    {"Up", "", true, CandidateNavigation::Up, std::nullopt},
    {"Down", "", true, CandidateNavigation::Down, std::nullopt},
    {"PageUp", "", true, CandidateNavigation::PageUp, std::nullopt},
    {"PageDown", "", true, CandidateNavigation::PageDown, std::nullopt},
    {"Home", "", true, std::nullopt, CaretEdge::Start},
    {"End", "", true, std::nullopt, CaretEdge::End},
}};

// A snapshot made here has the same string as its text and its key.
void set_text(KeyEventSnapshot& snapshot, std::string_view text) {
  snapshot.text = std::string(text);
  snapshot.key = std::string(text);
}

// The digit keys "Digit1" and "KP1": the digit they type and their virtual key.
bool read_digit_key(std::string_view key, KeyEventSnapshot& snapshot) {
  // The number is the virtual key of digit 1 and the others follow on: "Digit3" gives 49 + 2 = 51,
  // "KP3" gives 97 + 2 = 99. Both type "3".
  for (const auto& [prefix, first_virtual_key] :
       {std::pair<std::string_view, int>{"Digit", 49}, {"KP", 97}}) {
    if (key.size() != prefix.size() + 1 || !key.starts_with(prefix)) continue;
    const char digit = key.back();
    // "Digit0" and "KP0" end here, and parse_key then reports them as unknown keys.
    if (digit < '1' || digit > '9') return false;
    // The view points at a local character, which is fine because set_text copies it into strings.
    set_text(snapshot, std::string_view(&digit, 1));
    snapshot.virtual_key = static_cast<std::uint16_t>(first_virtual_key + (digit - '1'));
    return true;
  }
  return false;
}

int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << "\nusage: " << kKeyUsage.substr(7);
  return 2;
}

}  // namespace

// Modifiers only set their flags and do not alter the text: "Shift+a" gives the text "a" with
// `shift` set.
std::expected<KeyEventSnapshot, std::string> parse_key(std::string_view spec) {
  KeyEventSnapshot snapshot;
  std::string_view rest = spec;
  // Each modifier ends at a "+"; whatever follows the last one is the key, "+" itself included.
  while (true) {
    const std::size_t plus = rest.find('+');
    // A "+" at the very end is not a separator. "Ctrl++" loses "Ctrl+" and leaves the key "+",
    // while "Ctrl+" stays whole and is refused below as an unknown key.
    if (plus == std::string_view::npos || plus + 1 >= rest.size()) break;
    const std::string_view modifier = rest.substr(0, plus);
    if (modifier == "Shift") {
      snapshot.shift = true;
    } else if (modifier == "Ctrl") {
      snapshot.control = true;
    } else if (modifier == "Alt") {
      snapshot.alt = true;
    } else if (modifier == "Super") {
      snapshot.super = true;
    } else {
      return std::unexpected("unknown modifier " + std::string(modifier));
    }
    rest.remove_prefix(plus + 1);
  }
  // Only an empty `spec` gets here, since the loop never removes the last character.
  if (rest.empty()) return std::unexpected(std::string("no key in ") + std::string(spec));
  for (const NamedKey& named : kNamedKeys) {
    if (named.name != rest) continue;
    // For a key without text, the text and key of the snapshot keep their defaults.
    if (!named.text.empty()) set_text(snapshot, named.text);
    snapshot.non_character_key = named.non_character;
    snapshot.navigation_key = named.navigation;
    snapshot.caret_edge = named.edge;
    return snapshot;
  }
  if (read_digit_key(rest, snapshot)) return snapshot;
  const auto first = phonetics::unicode::first_code_point(rest);
  // What remains has to be exactly one well-formed code point. "ab" fails because the first one
  // covers 1 of 2 bytes; a letter followed by a combining mark fails the same way.
  if (text::utf8::sequence_length(rest, 0) == 0 || first.length != rest.size()) {
    return std::unexpected("unknown key " + std::string(rest));
  }
  set_text(snapshot, rest);
  return snapshot;
}

int key_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::optional<std::string_view> config;
  bool composing = false, candidates = false, picker = false;
  std::optional<std::string_view> key;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--config") {
      if (i + 1 >= args.size()) return usage_error(err, "--config needs a directory");
      config = args[++i];
    } else if (args[i] == "--composing") {
      composing = true;
    } else if (args[i] == "--candidates") {
      candidates = true;
    } else if (args[i] == "--picker") {
      // Anything that is not one of the options above is taken as the key, so a mistyped option is
      // reported by parse_key as an unknown key.
      picker = true;
    } else if (!key) {
      key = args[i];
    } else {
      return usage_error(err, "key takes one KEY");
    }
  }
  if (!key) return usage_error(err, "key needs a KEY");
  const auto snapshot = parse_key(*key);
  if (!snapshot) return usage_error(err, snapshot.error());

  // Stays at the defaults when no --config is given.
  desktop_core::settings::document::SettingsDocument document;
  if (config) {
    const desktop_storage::settings_file::SettingsFileStore store{std::filesystem::path(*config)};
    auto loaded = store.load();
    if (!loaded) {
      err << "hoana-desktop: " << loaded.error().describe() << '\n';
      return 1;
    }
    document = *std::move(loaded);
  }
  constexpr auto kLinux = DesktopPlatform::Linux;
  const auto bindings = keys::bindings::ComposingKeyBindings::from_document(document, kLinux);
  // The picker answers before the global shortcuts are tried, and --composing and --candidates
  // have no effect on it.
  if (picker) {
    out << "picker "
        << keys::intent::SymbolPickerIntent::intent(*snapshot, bindings, kLinux).debug() << '\n';
    return 0;
  }
  // A global shortcut wins over the intent whatever the composing state, which is why the two
  // flags are not passed here.
  if (const auto action = keys::shortcut_actions::matching(*snapshot, document, kLinux)) {
    out << "global " << keys::shortcut_actions::name(*action) << '\n';
    return 0;
  }
  out << "intent "
      << keys::intent::intent(*snapshot, composing, candidates, bindings, kLinux).debug() << '\n';
  return 0;
}

}  // namespace hoana::desktop_tool
