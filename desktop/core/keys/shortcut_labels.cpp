/*
 * Builds the display texts for the candidate slot keys and the caret keys, leaving the formatting
 * of chords to ComposingKeyChord::display. The results depend only on the arguments; no settings
 * are read.
 */
#include "desktop/core/keys/shortcut_labels.h"

#include "desktop/core/keys/chord.h"

namespace hoana::desktop_core::keys::shortcut_labels {

using chord::ComposingKeyChord;
using intent::CandidateSlotKeySet;

std::string slot_keys_run(CandidateSlotKeySet set) {
  std::string run;
  for (std::size_t slot = 0; slot < 9; ++slot) run += intent::label_for_slot(set, slot);
  return run;
}

std::string slot_keys_label(CandidateSlotKeySet set, DesktopPlatform platform) {
  // This set gets a fixed text, the same on every platform, because it names the number pad keys
  // too.
  if (set == CandidateSlotKeySet::PhoneticSymbols) return "1–9, Num 1–9";
  return ComposingKeyChord::display(slot_keys_run(set), Modifiers{}, platform);
}

std::optional<std::string> shifted_slot_keys_label(CandidateSlotKeySet set,
                                                   DesktopPlatform platform) {
  if (set == CandidateSlotKeySet::PhoneticSymbols) return std::nullopt;
  // The nine keys go to display as if they were one key, so Shift is given once for the whole run.
  return ComposingKeyChord::display(slot_keys_run(set), Modifiers{.shift = true}, platform);
}

std::optional<std::string> fixed_keys_label(action::ComposingAction action, CandidateSlotKeySet set,
                                            DesktopPlatform platform) {
  if (action != action::ComposingAction::CommitAlternateScript) return std::nullopt;
  return shifted_slot_keys_label(set, platform);
}

std::string caret_chords_label(DesktopPlatform platform) {
  std::string label;
  for (const char* arrow : {"←", "→", "↑", "↓"}) {
    label += ComposingKeyChord::display(arrow, Modifiers{.control = true}, platform);
    // Two spaces after each arrow, the last included, so Home needs no separator of its own.
    label += "  ";
  }
  return label + "Home  End";
}

}  // namespace hoana::desktop_core::keys::shortcut_labels
