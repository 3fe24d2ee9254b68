// What a key press means for the composition: type into it, pick a candidate, move, commit,
// cancel, or leave the key to the application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "desktop/core/keys/navigation.h"

namespace hoana::desktop_core::keys::intent {

class ComposingKeyIntent {
 public:
  // In discriminant order.
  enum class Kind : std::uint8_t {
    Input = 0,
    TelexKey = 1,
    TpsKey = 2,
    DeleteBackward = 3,
    Commit = 4,
    CommitAsTyped = 5,
    Cancel = 6,
    CommitThenInsert = 7,
    CommitThenPassThrough = 8,
    PassThrough = 9,
    Navigate = 10,
    OpenCandidates = 11,
    CloseCandidates = 12,
    MoveCaret = 13,
    CommitHighlightedCandidate = 14,
    CommitAlternateScript = 15,
    SelectCandidateSlot = 16,
  };

  // The intents without a payload.
  constexpr explicit ComposingKeyIntent(Kind kind) : kind_(kind) {}

  static ComposingKeyIntent input(std::string text);
  static ComposingKeyIntent telex_key(std::string text);
  static ComposingKeyIntent tps_key(std::string text);
  static ComposingKeyIntent commit_then_insert(std::string text);
  static ComposingKeyIntent navigate(navigation::CandidateNavigation navigation);
  static ComposingKeyIntent move_caret(navigation::CaretDirection direction);
  // `slot` 0 to 8 of the page; `flip` asks for the candidate's other script.
  static ComposingKeyIntent select_candidate_slot(std::size_t slot, bool flip);

  Kind kind() const { return kind_; }
  // The payload of Input, TelexKey, TpsKey and CommitThenInsert; empty for the others.
  const std::string& text() const { return text_; }
  navigation::CandidateNavigation navigation() const { return navigation_; }
  navigation::CaretDirection caret() const { return caret_; }
  std::size_t slot() const { return slot_; }
  bool flip() const { return flip_; }

  // `TelexKey("f")`, `Navigate(NextCandidate)`, `SelectCandidateSlot { slot: 0, flip: true }`.
  std::string debug() const;

  bool operator==(const ComposingKeyIntent&) const = default;

 private:
  static ComposingKeyIntent with_text(Kind kind, std::string text);

  Kind kind_;
  std::string text_;
  navigation::CandidateNavigation navigation_ = navigation::CandidateNavigation::Left;
  navigation::CaretDirection caret_ = navigation::CaretDirection::Left;
  std::size_t slot_ = 0;
  bool flip_ = false;
};

std::string_view debug_name(ComposingKeyIntent::Kind kind);

}  // namespace hoana::desktop_core::keys::intent
