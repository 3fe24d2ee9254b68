/*
 * Checks the page's list logic without a window, on ListState values built by hand. A table
 * compares the texts and sensitivity derived from a listing, and the other tests move through
 * pages, select rows and apply reloaded pages, checking how page number and selection follow.
 */
#include "linux/settings/pages/custom_dictionary/list_state.h"

#include <gtest/gtest.h>

#include <string>

namespace hoana::linux_settings::pages::custom_dictionary {
namespace {

CustomDictionaryEntry entry(std::string id) {
  CustomDictionaryEntry e;
  e.set_id(id);
  e.set_roman("roman-" + id);
  e.set_hanji("字" + id);
  return e;
}

// The counts are set apart from the entries, so a test can describe one page of a longer list,
// such as 1 entry listed of 21. The ids are the row numbers as text, from "0".
ListState listing(std::uint64_t listed, std::uint64_t matching, std::uint64_t total,
                  std::uint64_t page, std::string query = "") {
  ListState state;
  for (std::uint64_t i = 0; i < listed; ++i) state.entries.push_back(entry(std::to_string(i)));
  state.matching = matching;
  state.total = total;
  state.page = page;
  state.query = std::move(query);
  return state;
}

TEST(CustomDictionaryPage, TextsAndSensitivityFollowTheListing) {
  struct Case {
    const char* name;
    ListState state;
    const char* description;
    const char* page_label;
    std::optional<StringKey> status;
    // In order: the controls that depend only on no job running, previous page, next page, and the
    // actions that need a listed selection.
    Sensitivity sensitive;
    bool working = false;
  };
  ListState selected = listing(5, 5, 5, 0);
  selected.selected_id = "3";
  ListState selection_gone = listing(5, 5, 5, 0);
  selection_gone.selected_id = "not listed";
  // At ten words a page, 21 matches make 3 pages, the last with 1 word. No match still counts as
  // one page, hence "1 / 1". The description shows both counts when a query is set and the total
  // alone otherwise.
  const Case cases[] = {
      {"an empty dictionary",
       listing(0, 0, 0, 0),
       "0",
       "1 / 1",
       StringKey::i18n_dictionary_customDictEmpty,
       {true, false, false, false}},
      {"a search that finds none of 25",
       listing(0, 0, 25, 0, "zzz"),
       "0 / 25",
       "1 / 1",
       StringKey::i18n_dictionary_noResults,
       {true, false, false, false}},
      {"a search of spaces is a search",
       listing(0, 0, 25, 0, "  "),
       "0 / 25",
       "1 / 1",
       StringKey::i18n_dictionary_noResults,
       {true, false, false, false}},
      {"21 entries, first of 3 pages",
       listing(10, 21, 21, 0),
       "21",
       "1 / 3",
       std::nullopt,
       {true, false, true, false}},
      {"21 entries, middle page",
       listing(10, 21, 21, 1),
       "21",
       "2 / 3",
       std::nullopt,
       {true, true, true, false}},
      {"21 entries, last page",
       listing(1, 21, 21, 2),
       "21",
       "3 / 3",
       std::nullopt,
       {true, true, false, false}},
      {"3 of 25 match",
       listing(3, 3, 25, 0, "gí"),
       "3 / 25",
       "1 / 1",
       std::nullopt,
       {true, false, false, false}},
      {"a listed selection", selected, "5", "1 / 1", std::nullopt, {true, false, false, true}},
      {"working makes all insensitive",
       selected,
       "5",
       "1 / 1",
       std::nullopt,
       {false, false, false, false},
       true},
      {"a selection not listed",
       selection_gone,
       "5",
       "1 / 1",
       std::nullopt,
       {true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(description(c.state), c.description);
    EXPECT_EQ(page_label(c.state), c.page_label);
    EXPECT_EQ(status_key(c.state), c.status);
    EXPECT_EQ(sensitivity(c.state, c.working), c.sensitive);
  }
}

TEST(CustomDictionaryPage, PagingStaysWithinThePages) {
  // Pages count from 0, so 2 is the last of the three pages and turning forward must change
  // nothing.
  ListState state = listing(1, 21, 21, 2);
  EXPECT_FALSE(turn_to_next(state));
  EXPECT_EQ(state.page, 2u);
  EXPECT_TRUE(turn_to_previous(state));
  EXPECT_EQ(state.page, 1u);
  EXPECT_TRUE(turn_to_previous(state));
  EXPECT_FALSE(turn_to_previous(state));
  EXPECT_EQ(state.page, 0u);

  // A page past the end (the matching count fell) is left for the reload to clamp.
  ListState beyond = listing(0, 5, 5, 3);
  // Five matches fill page 0 only, so index 3 has no page on either side to turn to, and both
  // calls leave it as it is.
  EXPECT_FALSE(turn_to_previous(beyond));
  EXPECT_FALSE(turn_to_next(beyond));
  EXPECT_EQ(beyond.page, 3u);
}

TEST(CustomDictionaryPage, SelectionLastsOnlyWhileItsEntryIsListed) {
  ListState state = listing(10, 21, 21, 0);
  // Ten rows are listed, 0 to 9, so 10 is just past the end. A refused row leaves the selection
  // unset.
  EXPECT_FALSE(select_row(state, 10));
  EXPECT_FALSE(select_row(state, -1));
  EXPECT_FALSE(state.selected_id);
  ASSERT_TRUE(select_row(state, 4));
  EXPECT_EQ(state.selected_id, "4");

  // A reload that still lists it keeps it, whatever its place now.
  CustomEntryPage again{{entry("9"), entry("4")}, 0, 21, 21};
  // The entry with id "4" moves from row 4 to row 1, so it is kept by its id and not by its
  // position.
  apply_page(state, again);
  EXPECT_EQ(state.selected_id, "4");
  ASSERT_NE(selected_entry(state), nullptr);
  EXPECT_EQ(selected_entry(state)->roman(), "roman-4");

  // Another page clears it, and turning back does not bring it back.
  apply_page(state, CustomEntryPage{{entry("x")}, 1, 21, 21});
  EXPECT_EQ(state.page, 1u);
  // The id is dropped as soon as a page without it is applied, so nothing remains to restore when
  // the earlier page returns.
  EXPECT_FALSE(state.selected_id);
  apply_page(state, again);
  EXPECT_FALSE(state.selected_id);
}

TEST(CustomDictionaryPage, TheReloadedPageFollowsTheServicesOffset) {
  // The last page's entries were deleted: the service answered the start of the new last page.
  ListState state = listing(1, 21, 21, 2);
  // The new entries are named "k0" to "k9", so this id is not among them and the selection has to
  // go.
  state.selected_id = "0";
  CustomEntryPage clamped;
  for (int i = 0; i < 10; ++i) clamped.entries.push_back(entry("k" + std::to_string(i)));
  clamped.page = 1;
  clamped.matching_total = 20;
  clamped.total = 20;
  // 20 matches make 2 pages, so index 1 is the last: the label reads "2 / 2" and there is no next
  // page.
  apply_page(state, clamped);
  EXPECT_EQ(state.page, 1u);
  EXPECT_EQ(page_label(state), "2 / 2");
  EXPECT_FALSE(sensitivity(state, false).next);
  EXPECT_FALSE(state.selected_id);
}

}  // namespace
}  // namespace hoana::linux_settings::pages::custom_dictionary
