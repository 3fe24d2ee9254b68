// A composing answer as the desktop core keeps it: the composition now and what to do about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hoana::engine {
class ComposingResponse;
class Effect;
}  // namespace hoana::engine

namespace hoana::desktop_core::engine::transition {

struct CommittedWord {
  std::string text;
  std::string roman;
  bool operator==(const CommittedWord&) const = default;
};

namespace effects {
struct UpdatePreedit {
  std::string display;
  std::uint32_t caret_utf16 = 0;
  bool operator==(const UpdatePreedit&) const = default;
};
struct ClearPreeditWithoutCommit {
  bool operator==(const ClearPreeditWithoutCommit&) const = default;
};
struct CommitTextReplacingPreedit {
  std::string text;
  bool operator==(const CommitTextReplacingPreedit&) const = default;
};
struct ClearCandidates {
  bool operator==(const ClearCandidates&) const = default;
};
struct RefreshCandidates {
  bool operator==(const RefreshCandidates&) const = default;
};
struct ResetCandidateContext {
  bool operator==(const ResetCandidateContext&) const = default;
};
struct NextWordUpdateLastSelectedWord {
  std::string text;
  std::string roman;
  bool operator==(const NextWordUpdateLastSelectedWord&) const = default;
};
struct NextWordWordSelected {
  std::string text;
  std::string roman;
  bool trigger_prediction = false;
  std::vector<CommittedWord> preceding;
  bool operator==(const NextWordWordSelected&) const = default;
};
struct NextWordClearForNewComposing {
  bool operator==(const NextWordClearForNewComposing&) const = default;
};
}  // namespace effects

// One thing the front end or the next-word context must do; compares by variant and fields.
struct Effect {
  using Kind = std::variant<effects::UpdatePreedit, effects::ClearPreeditWithoutCommit,
                            effects::CommitTextReplacingPreedit, effects::ClearCandidates,
                            effects::RefreshCandidates, effects::ResetCandidateContext,
                            effects::NextWordUpdateLastSelectedWord, effects::NextWordWordSelected,
                            effects::NextWordClearForNewComposing>;
  Kind kind;

  // Nothing for an effect that carries no kind.
  static std::optional<Effect> decode(const hoana::engine::Effect& effect);
  bool operator==(const Effect&) const = default;
};

struct ComposingTransition {
  std::string raw_input;
  std::string display_text;
  std::vector<Effect> effects;
  std::uint32_t caret_utf16 = 0;
  bool is_composing = false;

  // The continuous part and the commit resolution are read by the clients that need them.
  static ComposingTransition decode(const hoana::engine::ComposingResponse& response);
  bool operator==(const ComposingTransition&) const = default;
};

}  // namespace hoana::desktop_core::engine::transition
