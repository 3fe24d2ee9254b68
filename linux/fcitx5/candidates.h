// The candidate list the input panel draws: Fcitx5's own list, whose paging buttons and word
// clicks go back to the session instead of moving the list locally.
#pragma once

#include <fcitx/candidatelist.h>

#include <cstdint>
#include <string>

namespace fcitx::hoana {

class State;

class CandidateListImpl final : public CommonCandidateList {
 public:
  explicit CandidateListImpl(State* state) : state_(state) {}

  // Each replaces this list in the panel: nothing of it is touched after the call.
  void prev() override;
  void next() override;
  void prevCandidate() override;
  void nextCandidate() override;

 private:
  State* state_;
};

class CandidateWordImpl final : public CandidateWord {
 public:
  // `index` is the word's position on its page.
  CandidateWordImpl(State* state, std::string text, std::uint32_t index);

  // Moves the highlight only; the commit always comes from a key.
  void select(InputContext* inputContext) const override;
  std::uint32_t index() const { return index_; }

 private:
  State* state_;
  std::uint32_t index_;
};

}  // namespace fcitx::hoana
