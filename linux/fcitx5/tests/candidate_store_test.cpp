// The words a context keeps from list to list: a list after longer tables, hidden ones and
// other modules' edits must read as Fcitx5's own list of the same words would.
#include <fcitx/candidatelist.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "linux/fcitx5/tests/fcitx5_harness.h"
#include "linux/fcitx5/tests/list_view.h"

namespace fcitx::hoana::testing {
namespace {

// The session's own tables (30, 60 and 92 words after "t", "ts" and "tsi"): each step types on
// one context, and later a new context types only the keys since the last Escape. (Contexts
// of one process share the composition, so the two never type at the same time.)
TEST(Fcitx5CandidateStore, a_list_after_longer_and_hidden_tables_reads_as_in_a_new_context) {
  struct Step {
    const char* keys;
    const char* alone;
  };
  const Step steps[] = {
      {"t s i", "t s i"}, {"a h", "t s i a h"},      {"Escape t", "t"},
      {"s", "t s"},       {"Escape p n g", "p n g"},
  };
  std::vector<ListView> typed;
  {
    Harness harness;
    for (const Step& step : steps) {
      harness.keys(step.keys);
      typed.push_back(view_of(shown_list(harness)));
    }
  }
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].keys);
    Harness alone;
    alone.keys(steps[i].alone);
    EXPECT_EQ(typed[i], view_of(shown_list(alone)));
  }
}

// Tables shown over one another and hidden between, each read against a new context's
// first list: nothing of the words, labels or paging kept from before shows.
TEST(Fcitx5CandidateStore, tables_over_kept_words_read_as_a_new_contexts_first_list) {
  struct Step {
    const char* name;
    LookupTableContent table;
    bool hide_before;
  };
  const Step steps[] = {
      {"30 words on page 2", table_of(30, 9, 20, true), false},
      {"after a hide, fewer words", table_of(7, 9, 6, true, 5, "x"), true},
      {"after a hide, more words than kept", table_of(40, 5, 39, true, 5, "y"), true},
      {"empty", table_of(0, 9, 0, true), false},
      {"page size 0", table_of(3, 0, 2, true, 9, "z"), false},
      {"after a hide, vertical", vertical(table_of(4, 9, 3, true, 9, "v")), true},
  };
  std::vector<ListView> shown;
  {
    Harness harness;
    for (const Step& step : steps) {
      if (step.hide_before) harness.panel().setCandidateList(nullptr);
      shown.push_back(view_of(show(harness, step.table)));
    }
  }
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    Harness alone;
    EXPECT_EQ(shown[i], view_of(show(alone, steps[i].table)));
  }
}

// Labels are kept while the table's are equal: one that differs only in its text, or a
// given empty label, still takes the new ones.
TEST(Fcitx5CandidateStore, labels_are_kept_only_while_they_are_equal) {
  LookupTableContent letters = table_of(9, 9, 0, true);
  letters.labels = {"a", "s", "d", "f", "g", "h", "j", "k", "l"};
  LookupTableContent empty_first = letters;
  empty_first.labels[0].clear();
  struct Step {
    const char* name;
    LookupTableContent table;
  };
  const Step steps[] = {{"digits", table_of(9, 9, 0, true)},
                        {"letters", letters},
                        {"an empty label", empty_first},
                        {"fewer labels", table_of(9, 9, 0, true, 4)}};
  Harness harness;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const ListView over = view_of(show(harness, step.table));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 9; ++i)
      expected.push_back(i < step.table.labels.size() ? step.table.labels[i] + " " : "");
    EXPECT_EQ(over.labels, expected);
  }
}

// Fcitx5's list of the same words, page size, page and highlight.
std::unique_ptr<CommonCandidateList> reference_of(const CommonCandidateList& ours) {
  auto list = std::make_unique<CommonCandidateList>();
  for (int i = 0; i < ours.totalSize(); ++i)
    list->append<DisplayOnlyCandidateWord>(ours.candidateFromAll(i).text());
  list->setPageSize(ours.pageSize());
  list->setLayoutHint(ours.layoutHint());
  list->setPage(ours.currentPage());
  list->setGlobalCursorIndex(ours.currentPage() * ours.pageSize() + ours.cursorIndex());
  return list;
}

// What the two lists can differ in: the labels, and the words' session positions.
ListView paging_of(const CommonCandidateList& list) {
  ListView view = view_of(list);
  view.labels.clear();
  view.indices.clear();
  return view;
}

TEST(Fcitx5CandidateStore, other_modules_edits_page_and_highlight_as_on_fcitx5s_own_list) {
  Harness harness;
  // 12 words, 5 a page, the last one highlighted on page 2.
  const CommonCandidateList& ours = show(harness, table_of(12, 5, 11, true));
  CommonCandidateList& edited = const_cast<CommonCandidateList&>(ours);
  const auto reference = reference_of(ours);
  ASSERT_EQ(paging_of(*reference), paging_of(ours));

  auto word = [](const char* text) {
    return std::make_unique<DisplayOnlyCandidateWord>(Text(text));
  };
  struct Edit {
    const char* name;
    std::function<void(CommonCandidateList&)> apply;
  };
  const Edit edits[] = {
      {"remove the highlighted last word", [](auto& list) { list.remove(11); }},
      {"remove the last page's last word", [](auto& list) { list.remove(10); }},
      {"insert at the front", [&word](auto& list) { list.insert(0, word("x")); }},
      {"insert at the end", [&word](auto& list) { list.insert(list.totalSize(), word("y")); }},
      {"move forward", [](auto& list) { list.move(0, 5); }},
      {"move back", [](auto& list) { list.move(10, 2); }},
      {"replace", [&word](auto& list) { list.replace(3, word("r")); }},
      {"set the page", [](auto& list) { list.setPage(2); }},
      {"remove from the first page", [](auto& list) { list.remove(0); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    edit.apply(*reference);
    edit.apply(edited);
    EXPECT_EQ(paging_of(ours), paging_of(*reference));
  }

  // Out of range, both lists refuse.
  EXPECT_THROW(ours.candidate(ours.size()), std::invalid_argument);
  EXPECT_THROW(ours.candidateFromAll(ours.totalSize()), std::invalid_argument);
  EXPECT_THROW(ours.label(-1), std::invalid_argument);
  EXPECT_THROW(edited.setPage(ours.totalPages()), std::invalid_argument);
  EXPECT_THROW(edited.remove(ours.totalSize()), std::invalid_argument);
  EXPECT_THROW(edited.insert(ours.totalSize() + 1, word("z")), std::invalid_argument);
}

}  // namespace
}  // namespace fcitx::hoana::testing
