// The candidate list the panel gets: pages, highlight, labels and word indices from a table,
// and the panel's buttons and clicks going back to the session.
#include <fcitx/candidatelist.h>
#include <gtest/gtest.h>

#include "linux/fcitx5/candidates.h"
#include "linux/fcitx5/tests/fcitx5_harness.h"
#include "linux/fcitx5/tests/list_view.h"

namespace fcitx::hoana::testing {
namespace {

TEST(Fcitx5CandidateList, a_table_shows_the_page_of_its_cursor) {
  struct Case {
    const char* name;
    LookupTableContent table;
    int page;
    int cursor_on_page;
    int page_words;
  };
  const Case cases[] = {
      {"23 words, cursor 11", table_of(23, 9, 11, true), 1, 2, 9},
      {"cursor on the last page", table_of(23, 9, 22, true), 2, 4, 5},
      {"cursor hidden: first page, no highlight", table_of(23, 9, 11, false), 0, -1, 9},
      // Fcitx5's list throws on each of these; the panel shows no highlight instead.
      {"cursor at the count", table_of(5, 9, 5, true), 0, -1, 5},
      {"empty table, cursor 0", table_of(0, 9, 0, true), 0, -1, 0},
      {"page size 0: one word a page", table_of(3, 0, 2, true), 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness;
    const CommonCandidateList& list = show(harness, c.table);
    EXPECT_EQ(list.currentPage(), c.page);
    EXPECT_EQ(list.cursorIndex(), c.cursor_on_page);
    ASSERT_EQ(list.size(), c.page_words);
    for (int i = 0; i < list.size(); ++i) {
      const auto& word = dynamic_cast<const CandidateWordImpl&>(list.candidate(i));
      EXPECT_EQ(word.index(), static_cast<std::uint32_t>(i));
    }
  }
}

TEST(Fcitx5CandidateList, labels_get_a_space_and_the_page_is_filled_with_empty_ones) {
  Harness harness;
  const CommonCandidateList& nine = show(harness, table_of(9, 9, 0, true, 9));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(nine.label(i).toString(), std::to_string(i + 1) + " ");

  const CommonCandidateList& five = show(harness, table_of(9, 9, 0, true, 5));
  EXPECT_EQ(five.label(4).toString(), "5 ");
  for (int i = 5; i < 9; ++i) EXPECT_EQ(five.label(i).toString(), "");
}

TEST(Fcitx5CandidateList, the_layout_follows_the_table) {
  Harness harness;
  LookupTableContent table = table_of(3, 9, 0, true);
  EXPECT_EQ(show(harness, table).layoutHint(), CandidateLayoutHint::Horizontal);
  table.vertical = true;
  EXPECT_EQ(show(harness, table).layoutHint(), CandidateLayoutHint::Vertical);
}

// Each table is shown over the list of the one before; the panel must read what a list built
// for that table alone gives: no word, label, page or highlight left from before.
TEST(Fcitx5CandidateList, a_table_over_an_earlier_one_reads_as_if_shown_alone) {
  struct Step {
    const char* name;
    LookupTableContent table;
  };
  const Step steps[] = {
      {"23 words on page 1", table_of(23, 9, 11, true)},
      {"fewer words and labels, no highlight", table_of(5, 9, 2, false, 5, "x")},
      {"more words, another page size", table_of(30, 5, 7, true, 5, "y")},
      {"the same table again", table_of(30, 5, 7, true, 5, "y")},
      {"empty", table_of(0, 9, 0, true)},
      {"page size 0", table_of(3, 0, 2, true, 9, "z")},
      {"vertical", vertical(table_of(4, 9, 3, true, 9, "v"))},
      {"the same texts, horizontal", table_of(9, 9, 0, true, 9, "v")},
  };
  Harness shown;
  Harness alone;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const ListView over = view_of(show(shown, step.table));
    alone.panel().setCandidateList(nullptr);
    EXPECT_EQ(over, view_of(show(alone, step.table)));
  }
}

// A list or a word another module put in the panel is not written over.
TEST(Fcitx5CandidateList, another_modules_list_and_words_give_way_to_new_ones) {
  Harness harness;
  harness.panel().setCandidateList(std::make_unique<CommonCandidateList>());
  const CommonCandidateList& ours = show(harness, table_of(3, 9, 0, true));
  EXPECT_NE(dynamic_cast<const CandidateListImpl*>(&ours), nullptr);

  harness.panel().candidateList()->toModifiable()->insert(
      0, std::make_unique<DisplayOnlyCandidateWord>(Text("other")));
  const CommonCandidateList& again = show(harness, table_of(3, 9, 0, true, 9, "n"));
  ASSERT_EQ(again.totalSize(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto& word = dynamic_cast<const CandidateWordImpl&>(again.candidateFromAll(i));
    EXPECT_EQ(word.text().toString(), "n" + std::to_string(i));
  }
}

// The session's own table after "t" (several pages): the panel's buttons and clicks move its
// highlight, each through a new list; nothing is committed.
TEST(Fcitx5CandidateList, buttons_and_clicks_move_the_highlight_without_a_commit) {
  Harness harness;
  harness.key("t");
  auto list = [&harness] { return harness.panel().candidateList(); };
  ASSERT_NE(list(), nullptr);
  ASSERT_GT(list()->toBulk()->totalSize(), 18);
  ASSERT_EQ(list()->cursorIndex(), 0);

  list()->toCursorMovable()->nextCandidate();
  EXPECT_EQ(list()->cursorIndex(), 1);
  list()->toCursorMovable()->prevCandidate();
  EXPECT_EQ(list()->cursorIndex(), 0);

  list()->candidate(2).select(&harness.context());
  EXPECT_EQ(list()->cursorIndex(), 2);

  list()->toPageable()->next();
  EXPECT_EQ(list()->toPageable()->currentPage(), 1);
  list()->toPageable()->next();
  EXPECT_EQ(list()->toPageable()->currentPage(), 2);
  list()->toPageable()->prev();
  EXPECT_EQ(list()->toPageable()->currentPage(), 1);
  EXPECT_TRUE(harness.takeCommits().empty());
}

}  // namespace
}  // namespace fcitx::hoana::testing
