/*
 * Turns a key press into a position from 0 to 8 on the candidate page, and a position into its
 * label. Letters and digits are recognised by the text the key gives, phonetic symbols by the
 * key's position. `slot_for_event` handles presses without modifiers and `shifted_slot_for_event`
 * those with exactly Shift; both share the small readers above them. No state is kept.
 */
#include "desktop/core/keys/candidate_slot_key_set.h"

namespace hoana::desktop_core::keys::intent {
namespace {

// The place in this string is the slot: "q" is 0 and ";" is 8. Labels are read from it too, so a
// reordering moves keys and labels together.
constexpr std::string_view kLetters = "qwdfzxvy;";
constexpr std::uint16_t kDigitRow1 = 49, kDigitRow9 = 57;
constexpr std::uint16_t kKeypad1 = 97, kKeypad9 = 105;
constexpr std::uint16_t kSemicolonKey = 186;

// The view points into the snapshot, so it must not outlive it.
std::optional<std::string_view> key_or_text(const key_event::KeyEventSnapshot& snapshot) {
  if (snapshot.key) return *snapshot.key;
  if (snapshot.text) return *snapshot.text;
  return std::nullopt;
}

// The codes of the row are consecutive, so the distance from the first is the slot: 51 - 49 = 2.
std::optional<std::size_t> digit_row_slot(std::optional<std::uint16_t> virtual_key) {
  if (!virtual_key || *virtual_key < kDigitRow1 || *virtual_key > kDigitRow9) return std::nullopt;
  return *virtual_key - kDigitRow1;
}

}  // namespace

std::optional<std::size_t> slot_for_key(CandidateSlotKeySet set,
                                        std::optional<std::string_view> text, Modifiers modifiers) {
  if (!modifiers.none() || !text || text->empty()) return std::nullopt;
  switch (set) {
    case CandidateSlotKeySet::Letters: {
      // Letters are compared as one byte, so longer text, including any non-ASCII character, picks
      // nothing.
      if (text->size() != 1) return std::nullopt;
      char c = text->front();
      // Folding case lets the same key pick with Caps Lock on, and lets the shifted lookup reuse
      // this function.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      const std::size_t slot = kLetters.find(c);
      if (slot == std::string_view::npos) return std::nullopt;
      return slot;
    }
    case CandidateSlotKeySet::Digits: {
      const char c = text->front();
      if (c < '1' || c > '9') return std::nullopt;
      return static_cast<std::size_t>(c - '1');
    }
    case CandidateSlotKeySet::PhoneticSymbols:
      break;
  }
  return std::nullopt;
}

std::optional<std::size_t> slot_for_event(CandidateSlotKeySet set,
                                          const key_event::KeyEventSnapshot& snapshot) {
  if (set != CandidateSlotKeySet::PhoneticSymbols) {
    return slot_for_key(set, key_or_text(snapshot), snapshot.modifiers());
  }
  // The digit row types symbols in that layout, so the position decides; the keypad picks only
  // while it types digits (Num Lock on).
  if (!snapshot.modifiers().none() || !snapshot.virtual_key) return std::nullopt;
  if (const auto slot = digit_row_slot(snapshot.virtual_key)) return slot;
  const std::uint16_t virtual_key = *snapshot.virtual_key;
  if (virtual_key < kKeypad1 || virtual_key > kKeypad9) return std::nullopt;
  const std::optional<std::string_view> typed = key_or_text(snapshot);
  // The digit this keypad key should type: code 99 expects "3" and gives slot 2. Other text means
  // the key is acting as something else.
  const char digit = static_cast<char>('1' + (virtual_key - kKeypad1));
  if (!typed || typed->empty() || typed->front() != digit) return std::nullopt;
  return virtual_key - kKeypad1;
}

std::optional<std::size_t> shifted_slot_for_event(CandidateSlotKeySet set,
                                                  const key_event::KeyEventSnapshot& snapshot) {
  if (!snapshot.modifiers().exactly_shift()) return std::nullopt;
  switch (set) {
    case CandidateSlotKeySet::Letters:
      // Shift turns the semicolon key into a colon, which is no slot letter.
      if (snapshot.virtual_key == kSemicolonKey) return kLetters.size() - 1;
      // Shift has been checked already and is left out here, because `slot_for_key` refuses any
      // modifier. Shift+Q arrives as "Q" and gives slot 0.
      return slot_for_key(set, key_or_text(snapshot), Modifiers{});
    case CandidateSlotKeySet::Digits:
      // Read by position, since a digit key with Shift usually types a symbol instead of its
      // digit.
      return digit_row_slot(snapshot.virtual_key);
    case CandidateSlotKeySet::PhoneticSymbols:
      break;
  }
  return std::nullopt;
}

std::string label_for_slot(CandidateSlotKeySet set, std::size_t slot) {
  if (set == CandidateSlotKeySet::Letters) {
    return slot < kLetters.size() ? std::string(1, kLetters[slot]) : std::string();
  }
  // The other two sets count from 1, so slot 0 is labelled "1".
  return std::to_string(slot + 1);
}

}  // namespace hoana::desktop_core::keys::intent
