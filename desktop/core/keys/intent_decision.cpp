/*
 * Maps one key press to one intent by trying rules in order and returning at the first that
 * decides, so moving a rule changes which meaning wins for a key that fits several. The caller
 * supplies whether a composition is live and whether candidates are shown; nothing is remembered
 * between calls. Keys that no earlier rule takes end in text_key, which shares its punctuation and
 * character tests with document_text, so that both agree on what counts as typed text.
 */
#include "desktop/core/keys/intent_decision.h"

#include "desktop/core/keys/tps_layout.h"
#include "desktop/core/policies/full_width.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::keys::intent {
namespace {

namespace unicode = phonetics::unicode;
using action::ComposingAction;
using bindings::ComposingKeyBindings;
using navigation::CandidateNavigation;
using navigation::CaretDirection;
using Kind = ComposingKeyIntent::Kind;

// Not constexpr: the intent holds a std::string, which clang keeps out of constant storage.
const ComposingKeyIntent kPassThrough{Kind::PassThrough};

// Every character a text scalar; an ill-formed byte is not one, so it never reaches the document.
bool all_text_scalars(std::string_view text) {
  // Empty text passes, so callers test for it themselves. The ill-formed case returns before the
  // position advances.
  for (std::size_t pos = 0; pos < text.size();) {
    const auto decoded = unicode::decode_at(text, pos);
    if (text::utf8::sequence_length(text, pos) == 0 || !is_text_scalar(decoded.code_point)) {
      return false;
    }
    pos += decoded.length;
  }
  return true;
}

bool is_plain_space(const key_event::KeyEventSnapshot& snapshot) {
  // Shift+Space is not plain and goes on to the later rules.
  return snapshot.modifiers().none() && snapshot.text == std::string_view(" ");
}

bool is_list_action(std::optional<ComposingAction> action) {
  return action == ComposingAction::NextCandidate || action == ComposingAction::PreviousCandidate ||
         action == ComposingAction::PageForward || action == ComposingAction::PageBackward;
}

// Rule 4 b to d: a key with no symbol while a phonetic-symbol composition is live and no list
// is shown. None lets the decision go on with rule 4 c.
std::optional<ComposingKeyIntent> tps_composing_without_symbol(
    const key_event::KeyEventSnapshot& snapshot, bool has_candidates,
    const ComposingKeyBindings& bindings, std::optional<ComposingAction> action) {
  // Tested before has_candidates, so this action commits as typed even while a list is open.
  if (action == ComposingAction::CommitLiteral) {
    return ComposingKeyIntent(Kind::CommitAsTyped);
  }
  if (has_candidates) return std::nullopt;
  // Keys meant for a list open one if the window is enabled; otherwise the composition is
  // committed and the key goes on to the application.
  const ComposingKeyIntent fallback(
      bindings.candidate_window_enabled ? Kind::OpenCandidates : Kind::CommitThenPassThrough);
  if (snapshot.modifiers().none() && snapshot.navigation_key) {
    switch (*snapshot.navigation_key) {
      case CandidateNavigation::Left:
        return ComposingKeyIntent::move_caret(CaretDirection::Left);
      case CandidateNavigation::Right:
        return ComposingKeyIntent::move_caret(CaretDirection::Right);
      default:
        return fallback;
    }
  }
  if (is_list_action(action)) return fallback;
  // With no list there is no highlighted candidate to confirm, so the composition itself is
  // committed.
  if (action == ComposingAction::ConfirmHighlighted) return ComposingKeyIntent(Kind::Commit);
  return std::nullopt;
}

// Rule 6: keys that type text.
ComposingKeyIntent text_key(const key_event::KeyEventSnapshot& snapshot, bool composing,
                            const ComposingKeyBindings& bindings) {
  const ComposingKeyIntent commit_then_pass(composing ? Kind::CommitThenPassThrough
                                                      : Kind::PassThrough);
  // This must come before the command test: the chord holds Control and would otherwise be passed
  // on as a command. When idle it passes through, and document_text supplies the same character.
  if (const auto punctuation = tps_punctuation_chord(snapshot, bindings.input_mode)) {
    std::string text;
    unicode::append_utf8(text, *punctuation);
    return composing ? ComposingKeyIntent::commit_then_insert(std::move(text)) : kPassThrough;
  }
  if (snapshot.modifiers().command()) return commit_then_pass;
  // Keys without printable text, such as Return with U+000D, are left to the application once the
  // composition is committed.
  if (!snapshot.text || snapshot.text->empty() || snapshot.non_character_key ||
      !all_text_scalars(*snapshot.text)) {
    return commit_then_pass;
  }
  const std::string& text = *snapshot.text;
  const auto commit_then_insert = [&] {
    return composing ? ComposingKeyIntent::commit_then_insert(text) : kPassThrough;
  };
  // Keys with a symbol were taken by rule 4, so in this mode what is left is literal text.
  if (bindings.input_mode == InputMode::Tps) return commit_then_insert();
  // When digits pick candidates, tones are typed with letters: "f" gives TelexKey("f") while
  // composing but passes through when idle.
  if (bindings.slot_key_set == CandidateSlotKeySet::Digits && text.size() == 1 &&
      is_telex_key(static_cast<unsigned char>(text.front()))) {
    // Only z starts a composition: it is also the neutral-tone key of an empty one.
    if (composing || text == "z" || text == "Z") return ComposingKeyIntent::telex_key(text);
    return kPassThrough;
  }
  // When letters pick candidates, digits type tones: "5" gives Input("5") while composing. With
  // the Digits set it gives CommitThenInsert("5") if it gets this far.
  const bool digits_are_tones = composing && bindings.slot_key_set == CandidateSlotKeySet::Letters;
  // One character outside the set sends the whole text to the document. Letters and hyphens are
  // accepted even when idle, which is how a composition starts.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!(unicode::is_ascii_letter(byte) || c == '-' ||
          (digits_are_tones && unicode::is_ascii_digit(byte)))) {
      return commit_then_insert();
    }
  }
  return ComposingKeyIntent::input(text);
}

}  // namespace

bool is_telex_key(char32_t c) {
  switch (c) {
    case 'd':
    case 'f':
    case 'q':
    case 'v':
    case 'w':
    case 'x':
    case 'y':
    case 'z':
    case 'D':
    case 'F':
    case 'Q':
    case 'V':
    case 'W':
    case 'X':
    case 'Y':
    case 'Z':
      return true;
    default:
      return false;
  }
}

bool is_text_scalar(char32_t c) {
  // The bounds are inclusive: U+0020 and U+00A0 pass, U+007F and U+F700 do not.
  return !(c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0xF700 && c <= 0xF8FF));
}

std::optional<char32_t> tps_punctuation_chord(const key_event::KeyEventSnapshot& snapshot,
                                              InputMode input_mode) {
  // Shift is allowed, since some punctuation needs it; Alt or Super makes it a different chord.
  if (input_mode != InputMode::Tps || !snapshot.control || snapshot.alt || snapshot.super ||
      snapshot.non_character_key) {
    return std::nullopt;
  }
  // The key's own character is preferred because with Control held the text may be a control
  // character, such as U+0019 for Ctrl+Y.
  const std::optional<std::string>& typed = snapshot.key ? snapshot.key : snapshot.text;
  if (!typed || typed->empty() || !policies::full_width::is_punctuation_chord_key(*typed)) {
    return std::nullopt;
  }
  return unicode::first_code_point(*typed).code_point;
}

std::optional<std::string> document_text(const key_event::KeyEventSnapshot& snapshot,
                                         InputMode input_mode) {
  // Same order as in text_key: the punctuation chord is tried before Control rules the press out.
  if (const auto punctuation = tps_punctuation_chord(snapshot, input_mode)) {
    std::string text;
    unicode::append_utf8(text, *punctuation);
    return text;
  }
  if (snapshot.modifiers().command() || snapshot.non_character_key || !snapshot.text ||
      snapshot.text->empty() || !all_text_scalars(*snapshot.text)) {
    return std::nullopt;
  }
  return snapshot.text;
}

ComposingKeyIntent composition_or_host(bool composing, ComposingKeyIntent intent) {
  return composing ? std::move(intent) : kPassThrough;
}

std::optional<std::size_t> direct_selection_slot(std::optional<std::string_view> text) {
  // Only the first character counts: "1" and "12" both give slot 0, "9" gives slot 8 and "0" gives
  // none.
  if (!text || text->empty() || text->front() < '1' || text->front() > '9') return std::nullopt;
  return static_cast<std::size_t>(text->front() - '1');
}

std::optional<ComposingKeyIntent> tps_keyboard_press(std::string_view text, InputMode input_mode) {
  if (input_mode != InputMode::Tps || !tps_layout::is_layout_glyph(text)) return std::nullopt;
  return ComposingKeyIntent::tps_key(std::string(text));
}

ComposingKeyIntent intent(const key_event::KeyEventSnapshot& snapshot, bool composing,
                          bool has_candidates, const ComposingKeyBindings& bindings,
                          DesktopPlatform platform) {
  const Modifiers modifiers = snapshot.modifiers();
  const bool tps = bindings.input_mode == InputMode::Tps;

  // 1. Caret keys.
  if (composing) {
    // All four flags are compared, so Control+Shift with an arrow does not match here.
    if (modifiers == Modifiers{.control = true} && snapshot.navigation_key) {
      if (const auto direction = navigation::caret_direction(*snapshot.navigation_key)) {
        return ComposingKeyIntent::move_caret(*direction);
      }
    }
    if (modifiers.none() && snapshot.caret_edge) {
      return ComposingKeyIntent::move_caret(*snapshot.caret_edge == navigation::CaretEdge::Start
                                                ? CaretDirection::Start
                                                : CaretDirection::End);
    }
  }
  // 2. List navigation.
  if (has_candidates && modifiers.none() && snapshot.navigation_key) {
    // Rule 1 left plain navigation keys alone, so with a list open Left moves in the list and not
    // the caret.
    return ComposingKeyIntent::navigate(*snapshot.navigation_key);
  }
  // 3. Editing keys.
  if (!modifiers.command() && snapshot.text && !snapshot.text->empty()) {
    // Only command modifiers are excluded, so Shift+BackSpace still deletes while
    // Control+BackSpace goes on to the later rules.
    const char first = snapshot.text->front();
    if (first == '\x08' || first == '\x7F') {
      return composing ? ComposingKeyIntent(Kind::DeleteBackward) : kPassThrough;
    }
    if (first == '\x1B') {
      // In the phonetic-symbol mode Escape first closes the list and keeps the composition;
      // pressed again without a list, it cancels.
      if (has_candidates && tps) return ComposingKeyIntent(Kind::CloseCandidates);
      return composing ? ComposingKeyIntent(Kind::Cancel) : kPassThrough;
    }
  }

  const std::optional<ComposingAction> action =
      ComposingKeyBindings::action_for(bindings, snapshot, platform);

  // 4. The phonetic-symbol layout.
  if (tps) {
    if (has_candidates) {
      // Slots are tried before symbols, so a key that is both picks a candidate while the list is
      // open.
      if (const auto slot = slot_for_event(CandidateSlotKeySet::PhoneticSymbols, snapshot)) {
        return ComposingKeyIntent::select_candidate_slot(*slot, false);
      }
      if (is_plain_space(snapshot)) {
        return ComposingKeyIntent(Kind::CommitHighlightedCandidate);
      }
    }
    const auto glyph = tps_layout::tps_glyph_for_event(snapshot);
    if (composing && !is_plain_space(snapshot) && !glyph) {
      // No decision here means the key has no symbol, so it falls through to rule 5.
      if (auto decided = tps_composing_without_symbol(snapshot, has_candidates, bindings, action)) {
        return *std::move(decided);
      }
    }
    // Composing is not required: a symbol key also starts a composition.
    if (glyph) return ComposingKeyIntent::tps_key(std::string(*glyph));
    // With a list open Space has already returned above, so here it is typed into the composition
    // as TpsKey(" ").
    if (is_plain_space(snapshot)) {
      return composing ? ComposingKeyIntent::tps_key(" ") : kPassThrough;
    }
  }

  // 5. Bound actions and slot keys.
  const bool alternate_unavailable = tps && action == ComposingAction::CommitAlternateScript;
  // An unavailable alternate-script action is skipped in both branches, so its key is handled by
  // rule 6 like an unbound one.
  if (has_candidates) {
    const CandidateSlotKeySet set =
        tps ? CandidateSlotKeySet::PhoneticSymbols : bindings.slot_key_set;
    if (const auto slot = slot_for_event(set, snapshot)) {
      return ComposingKeyIntent::select_candidate_slot(*slot, false);
    }
    // Shift alone with a slot key picks the same candidate in its other script.
    if (modifiers.exactly_shift() && set != CandidateSlotKeySet::PhoneticSymbols) {
      if (const auto slot = shifted_slot_for_event(set, snapshot)) {
        return ComposingKeyIntent::select_candidate_slot(*slot, true);
      }
    }
    // Slots were tried first, so a key that is both a slot and a bound action picks the candidate.
    if (composing && action && !alternate_unavailable) return action::intent(*action);
  } else if (composing && action && !alternate_unavailable) {
    // Without a list, the literal action commits, and so does any other available action if the
    // window is disabled. Otherwise the key falls to rule 6.
    if (*action == ComposingAction::CommitLiteral || !bindings.candidate_window_enabled) {
      return ComposingKeyIntent(Kind::Commit);
    }
  }

  // 6. Text keys.
  return text_key(snapshot, composing, bindings);
}

}  // namespace hoana::desktop_core::keys::intent
