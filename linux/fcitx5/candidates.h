// The candidate list the input panel draws: Fcitx5's own list, whose paging buttons and word
// clicks go back to the session instead of moving the list locally.
#pragma once

#include <fcitx/candidatelist.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fcitx::hoana {

class State;

class CandidateListImpl final : public CommonCandidateList {
 public:
  explicit CandidateListImpl(State* state) : state_(state) {}

  State* state() const { return state_; }

  // A new table goes over the list it replaces: each Fcitx5 word and label takes several
  // allocations to build and free, so the words already there take the new texts and labels
  // equal to the last ones are kept. The caller then sets the page size, layout, page and
  // cursor, as on a new list.
  void setWord(std::size_t position, std::string_view text, std::uint32_t index);
  // Drops the words from `count` on.
  void truncate(std::size_t count);
  void setLabelsIfChanged(std::vector<std::string> labels);

  // Each may update or replace this list in the panel: nothing of it is touched after the call.
  void prev() override;
  void next() override;
  void prevCandidate() override;
  void nextCandidate() override;

 private:
  State* state_;
  std::vector<std::string> labels_;
};

class CandidateWordImpl final : public CandidateWord {
 public:
  // `index` is the word's position on its page.
  CandidateWordImpl(State* state, std::string_view text, std::uint32_t index);

  // Moves the highlight only; the commit always comes from a key.
  void select(InputContext* inputContext) const override;
  std::uint32_t index() const { return index_; }

  // Gives the word another table's text and index; the text is rebuilt only when it differs.
  void update(std::string_view text, std::uint32_t index);

 private:
  State* state_;
  std::uint32_t index_;
};

}  // namespace fcitx::hoana
