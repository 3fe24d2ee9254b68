/*
 * Makes the value that stands for a key's decided meaning, a kind with its payload, and writes it
 * out as text for debugging. The four text factories go through with_text, the other factories set
 * their own fields on a fresh intent, and kinds without a payload come straight from the
 * constructor. Nothing here decides which kind a key gets or checks the payload.
 */
#include "desktop/core/keys/composing_key_intent.h"

#include <array>
#include <utility>

#include "engine/text/quoted.h"

namespace hoana::desktop_core::keys::intent {
namespace {

using Kind = ComposingKeyIntent::Kind;

}  // namespace

// Each factory fills one payload field and leaves the others at their defaults, so that two
// intents compare equal exactly when kind and payload agree.
ComposingKeyIntent ComposingKeyIntent::with_text(Kind kind, std::string text) {
  // Any kind is accepted here, so the factories below must pass one whose text debug() prints.
  ComposingKeyIntent intent(kind);
  intent.text_ = std::move(text);
  return intent;
}
ComposingKeyIntent ComposingKeyIntent::input(std::string text) {
  return with_text(Kind::Input, std::move(text));
}
ComposingKeyIntent ComposingKeyIntent::telex_key(std::string text) {
  return with_text(Kind::TelexKey, std::move(text));
}
ComposingKeyIntent ComposingKeyIntent::tps_key(std::string text) {
  return with_text(Kind::TpsKey, std::move(text));
}
ComposingKeyIntent ComposingKeyIntent::commit_then_insert(std::string text) {
  return with_text(Kind::CommitThenInsert, std::move(text));
}
ComposingKeyIntent ComposingKeyIntent::navigate(navigation::CandidateNavigation navigation) {
  ComposingKeyIntent intent(Kind::Navigate);
  intent.navigation_ = navigation;
  return intent;
}
ComposingKeyIntent ComposingKeyIntent::move_caret(navigation::CaretDirection direction) {
  ComposingKeyIntent intent(Kind::MoveCaret);
  intent.caret_ = direction;
  return intent;
}
ComposingKeyIntent ComposingKeyIntent::select_candidate_slot(std::size_t slot, bool flip) {
  ComposingKeyIntent intent(Kind::SelectCandidateSlot);
  // The slot is stored as given; callers keep it within 0 to 8.
  intent.slot_ = slot;
  intent.flip_ = flip;
  return intent;
}

std::string_view debug_name(Kind kind) {
  // Names are looked up by discriminant, so their order must follow Kind: a new kind needs its
  // name at the same position and a larger array.
  static constexpr std::array<std::string_view, 17> kNames = {
      "Input",
      "TelexKey",
      "TpsKey",
      "DeleteBackward",
      "Commit",
      "CommitAsTyped",
      "Cancel",
      "CommitThenInsert",
      "CommitThenPassThrough",
      "PassThrough",
      "Navigate",
      "OpenCandidates",
      "CloseCandidates",
      "MoveCaret",
      "CommitHighlightedCandidate",
      "CommitAlternateScript",
      "SelectCandidateSlot",
  };
  // The remainder keeps the index inside the table: a cast value of 17 would read as Input.
  return kNames[static_cast<std::size_t>(kind) % kNames.size()];
}

std::string ComposingKeyIntent::debug() const {
  std::string out(debug_name(kind_));
  switch (kind_) {
    case Kind::Input:
    case Kind::TelexKey:
    case Kind::TpsKey:
    case Kind::CommitThenInsert:
      return out + "(" + text::quoted(text_) + ")";
    case Kind::Navigate:
      return out + "(" + std::string(navigation::debug_name(navigation_)) + ")";
    case Kind::MoveCaret:
      return out + "(" + std::string(navigation::debug_name(caret_)) + ")";
    case Kind::SelectCandidateSlot:
      return out + " { slot: " + std::to_string(slot_) + ", flip: " + (flip_ ? "true" : "false") +
             " }";
    // Kinds without a payload print their name alone; a new kind with one needs its own case
    // above.
    default:
      return out;
  }
}

}  // namespace hoana::desktop_core::keys::intent
