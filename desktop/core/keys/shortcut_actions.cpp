/*
 * Holds the default chord and label of each global action, and reads, stores and matches their
 * chords. A read goes from the stored text through translation_in, which can yield an error, to
 * chord_in, which turns an error into no chord. A missing entry means the default while an empty
 * string means unbound, so store_in clears a shortcut by writing the empty string. Matching runs
 * over the chords in force, read on the spot or earlier with chords_in.
 */
#include "desktop/core/keys/shortcut_actions.h"

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::keys::shortcut_actions {
namespace {

using strings::generated::StringKey;

struct ActionInfo {
  std::string_view default_key;
  bool command;  // Control+Alt, else no modifier at all
  StringKey label;
};

// In action order, as settings::document::kGlobalShortcutKeys.
constexpr std::array<ActionInfo, 8> kInfo{{
    {"c", true, StringKey::i18n_desktop_shortcutToggleRomanization},
    {"p", true, StringKey::i18n_desktop_shortcutToggleTps},
    {"`", false, StringKey::i18n_common_toggleTranslateSwapped},
    {"h", true, StringKey::i18n_desktop_shortcutCycleCandidateDisplayMode},
    {",", true, StringKey::i18n_desktop_shortcutShowSymbolPicker},
    {"/", true, StringKey::i18n_desktop_shortcutShowTelexGuide},
    {"j", true, StringKey::i18n_desktop_shortcutShowTpsKeyboard},
    {"s", true, StringKey::i18n_desktop_shortcutOpenSettings},
}};

// Compares only the sizes. The order of the two tables must be kept in step by hand, since both
// are read with the same index.
static_assert(kInfo.size() == settings::document::kGlobalShortcutKeys.size());

// Values 0 to 7 map to themselves; the remainder keeps any other value inside the tables.
std::size_t index_of(ShortcutAction action) {
  return static_cast<std::size_t>(action) % kInfo.size();
}

}  // namespace

// Cuts the shared prefix off the settings key, so each entry of kGlobalShortcutKeys has to start
// with that prefix.
std::string_view name(ShortcutAction action) {
  return settings_key_name(action).substr(settings::document::kGlobalShortcutPrefix.size());
}

std::string_view settings_key_name(ShortcutAction action) {
  return settings::document::kGlobalShortcutKeys[index_of(action)];
}

StringKey label_key(ShortcutAction action) { return kInfo[index_of(action)].label; }

// The result does not depend on the platform in use: one table is built with the Linux rules and
// serves all callers.
ComposingKeyChord default_chord(ShortcutAction action) {
  // Built once: every key press reads the eight shortcuts.
  static const std::array<ComposingKeyChord, 8> kDefaults = [] {
    // Optionals let the slots start empty until `make` has filled them.
    std::array<std::optional<ComposingKeyChord>, 8> made;
    for (std::size_t i = 0; i < kInfo.size(); ++i) {
      Modifiers modifiers;
      // One flag sets both modifiers: "c" becomes Control+Alt+c, while the grave accent stays
      // bare.
      modifiers.control = modifiers.alt = kInfo[i].command;
      // Every default passes `make`: letters come with Control+Alt, the grave accent needs none.
      made[i] = *ComposingKeyChord::make(kInfo[i].default_key, modifiers, DesktopPlatform::Linux);
    }
    return std::array<ComposingKeyChord, 8>{*made[0], *made[1], *made[2], *made[3],
                                            *made[4], *made[5], *made[6], *made[7]};
  }();
  return kDefaults[index_of(action)];
}

chord::RawChordReading translation_in(ShortcutAction action, const SettingsDocument& document,
                                      DesktopPlatform platform) {
  const std::optional<std::string_view> stored = document.raw_string(settings_key_name(action));
  // Only a missing or non-string entry falls back to the default. An empty string goes on to
  // translate_raw, so a shortcut the user cleared does not come back.
  if (!stored) return default_chord(action);
  return ComposingKeyChord::translate_raw(*stored, platform);
}

std::optional<ComposingKeyChord> chord_in(ShortcutAction action, const SettingsDocument& document,
                                          DesktopPlatform platform) {
  auto reading = translation_in(action, document, platform);
  if (auto* chord = std::get_if<ComposingKeyChord>(&reading)) return std::move(*chord);
  return std::nullopt;
}

void store_in(ShortcutAction action, SettingsDocument& document,
              const std::optional<ComposingKeyChord>& chord, DesktopPlatform platform) {
  document.set_raw_string(settings_key_name(action),
                          chord ? ComposingKeyChord::raw_value(*chord, platform) : std::string());
}

std::optional<ShortcutAction> matching(const key_event::KeyEventSnapshot& snapshot,
                                       const SettingsDocument& document, DesktopPlatform platform) {
  // A press without key or text matches nothing, so the eight lookups can be skipped.
  if (!snapshot.key && !snapshot.text) return std::nullopt;
  return matching(snapshot, chords_in(document, platform), platform);
}

ShortcutChords chords_in(const SettingsDocument& document, DesktopPlatform platform) {
  ShortcutChords chords;
  for (std::size_t i = 0; i < kShortcutActions.size(); ++i) {
    chords[i] = chord_in(kShortcutActions[i], document, platform);
  }
  return chords;
}

std::optional<ShortcutAction> matching(const key_event::KeyEventSnapshot& snapshot,
                                       const ShortcutChords& chords, DesktopPlatform platform) {
  // Checked here as well, because callers holding chords from an earlier read do not pass through
  // the other overload.
  if (!snapshot.key && !snapshot.text) return std::nullopt;
  for (std::size_t i = 0; i < kShortcutActions.size(); ++i) {
    // Unbound actions are skipped. If two actions hold the same chord, the one with the lower
    // number wins.
    if (chords[i] && ComposingKeyChord::matches(*chords[i], snapshot, platform)) {
      return kShortcutActions[i];
    }
  }
  return std::nullopt;
}

}  // namespace hoana::desktop_core::keys::shortcut_actions
