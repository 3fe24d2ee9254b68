// The candidate list the input panel draws: Fcitx5's own list, whose paging buttons and word
// clicks go back to the session instead of moving the list locally.
#pragma once

#include <fcitx/candidatelist.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct HoanaReply;

namespace fcitx::hoana {

class State;

struct ReplyFree {
  void operator()(HoanaReply* reply) const;
};
using OwnedReply = std::unique_ptr<HoanaReply, ReplyFree>;

// The words of one state's lists, kept from list to list: each Fcitx5 word takes several
// allocations to build and free, and the panel drops its list whenever a table hides. Slots
// from `count` on are spare words, none of them shown.
struct CandidateStore {
  std::vector<std::unique_ptr<CandidateWord>> words;
  std::size_t count = 0;
  // The reply whose table the words show, kept so that a word reads its text from it only
  // when someone asks for the word.
  OwnedReply reply;
  std::size_t item = 0;
  // The labels of the page, each with a space after it, and as Fcitx5 texts.
  std::vector<std::string> labelStrings;
  std::vector<Text> labels;

  std::string_view text(std::uint32_t entry) const;
};

// Answers Fcitx5 through the list interfaces alone, from the state's store and its own paging;
// the storage of the Fcitx5 class it derives from stays empty.
class CandidateListImpl final : public CommonCandidateList {
 public:
  CandidateListImpl(State* state, std::shared_ptr<CandidateStore> store);

  State* state() const { return state_; }

  // The store's table, `count` words: the words already there take the new entries, and
  // labels equal to the last ones are kept; a page has at least as many labels as words.
  // Then setPaging, as on a new list.
  void setTable(std::size_t count, std::uint32_t pageSize);
  // The page of `cursor`, highlighted, when it is below the count; else the first page
  // without a highlight. A page size under 1 is taken as 1.
  void setPaging(int pageSize, int cursor);

  const Text& label(int idx) const override;
  const CandidateWord& candidate(int idx) const override;
  int cursorIndex() const override;
  int size() const override;

  bool hasPrev() const override;
  bool hasNext() const override;
  int totalPages() const override;
  int currentPage() const override;
  void setPage(int page) override;

  const CandidateWord& candidateFromAll(int idx) const override;
  int totalSize() const override;

  // Other modules may change the list: as Fcitx5's own list does, on the store.
  void insert(int idx, std::unique_ptr<CandidateWord> word) override;
  void remove(int idx) override;
  void replace(int idx, std::unique_ptr<CandidateWord> word) override;
  void move(int from, int to) override;

  // Each may update or replace this list in the panel: nothing of it is touched after the call.
  void prev() override;
  void next() override;
  void prevCandidate() override;
  void nextCandidate() override;

 private:
  const CandidateWord& shown(std::size_t slot) const;
  void checkIndex(int idx, int bound) const;
  void fixAfterUpdate();

  State* state_;
  void setLabels(std::size_t pageSize);

  std::shared_ptr<CandidateStore> store_;
  int pageSize_ = 1;
  int page_ = 0;
  int cursor_ = -1;
};

class CandidateWordImpl final : public CandidateWord {
 public:
  // `entry` is the word's position in the store's table, `index` its position on its page.
  CandidateWordImpl(State* state, std::uint32_t entry, std::uint32_t index);

  // Moves the highlight only; the commit always comes from a key.
  void select(InputContext* inputContext) const override;
  std::uint32_t index() const { return index_; }

  std::uint32_t entry() const { return entry_; }

  // Gives the word another table's entry and index. Its Fcitx5 text is brought up to the
  // entry's when the list hands the word out, so words no one reads cost nothing per key.
  void update(std::uint32_t entry, std::uint32_t index);
  void refresh(std::string_view text) const;

 private:
  State* state_;
  std::uint32_t entry_;
  std::uint32_t index_;
  mutable bool stale_ = true;
};

}  // namespace fcitx::hoana
