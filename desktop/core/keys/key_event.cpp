/*
 * Builds key presses from plain values. Because for_text hands its text to for_chord as both text
 * and key, the fields are filled in one place, and the virtual key, caret edge and navigation key
 * stay unset.
 */
#include "desktop/core/keys/key_event.h"

namespace hoana::desktop_core::keys::key_event {

KeyEventSnapshot KeyEventSnapshot::for_chord(std::optional<std::string_view> text,
                                             std::string_view key, Modifiers modifiers) {
  KeyEventSnapshot snapshot;
  if (text) snapshot.text = std::string(*text);
  snapshot.key = std::string(key);
  snapshot.shift = modifiers.shift;
  snapshot.control = modifiers.control;
  snapshot.alt = modifiers.alt;
  snapshot.super = modifiers.super;
  return snapshot;
}

KeyEventSnapshot KeyEventSnapshot::for_text(std::string_view text, Modifiers modifiers) {
  return for_chord(text, text, modifiers);
}

}  // namespace hoana::desktop_core::keys::key_event
