/*
 * Checks the cursor arithmetic behind a paged candidate list on plain values, with no runtime and
 * no key events. A case builds a LookupSelection, then moves it or asks which entry a slot key
 * picks. The current page follows from the cursor and the page size: with nine per page, cursor 13
 * lies on the page that starts at 9. The last two tests pin the values that an engine state and a
 * symbol picker start from.
 */
#include "linux/core/selection.h"

#include <gtest/gtest.h>

#include <optional>

#include "linux/core/engine_state.h"

namespace hoana::linux_core::selection {
namespace {

using desktop_core::keys::navigation::CandidateNavigation;

// Writes the cursor and the shift straight into the fields without clamping, so a case must pass a
// cursor below count, or 0 for an empty list.
LookupSelection at(std::size_t count, std::size_t cursor, bool shifted = false) {
  auto selection = LookupSelection::make(count, kPageSize);
  selection.cursor = cursor;
  selection.first_slot_shifted = shifted;
  return selection;
}

TEST(LookupSelection, MakeKeepsAPageOfAtLeastOne) {
  // A requested page size of 0 becomes 1, and an empty list with nine per page equals a
  // default-built selection.
  EXPECT_EQ(LookupSelection::make(5, 0), (LookupSelection{5, 1, 0, false}));
  EXPECT_EQ(LookupSelection::make(0, 9), LookupSelection{});
}

TEST(LookupSelection, NavigateMovesWithoutWrapping) {
  struct Case {
    const char* name;
    std::size_t count;
    std::size_t cursor;
    CandidateNavigation direction;
    bool vertical;
    std::size_t expected;
  };
  const Case cases[] = {
      {"page down on the last page", 20, 18, CandidateNavigation::PageDown, false, 18},
      {"page down keeps the column", 20, 5, CandidateNavigation::PageDown, false, 14},
      {"page down stops at the last entry", 20, 14, CandidateNavigation::PageDown, false, 19},
      {"page up on the first page", 20, 4, CandidateNavigation::PageUp, false, 4},
      {"page up keeps the column", 20, 13, CandidateNavigation::PageUp, false, 4},
      {"previous at the start", 20, 0, CandidateNavigation::PreviousCandidate, false, 0},
      {"next at the end", 20, 19, CandidateNavigation::NextCandidate, false, 19},
      {"next", 20, 3, CandidateNavigation::NextCandidate, false, 4},
      {"horizontal left is previous", 20, 3, CandidateNavigation::Left, false, 2},
      {"horizontal down is page down", 20, 3, CandidateNavigation::Down, false, 12},
      {"vertical up is previous", 20, 3, CandidateNavigation::Up, true, 2},
      {"vertical down is next", 20, 3, CandidateNavigation::Down, true, 4},
      {"vertical left is page up", 20, 12, CandidateNavigation::Left, true, 3},
      {"vertical right is page down", 20, 3, CandidateNavigation::Right, true, 12},
      {"vertical page down is not turned", 20, 3, CandidateNavigation::PageDown, true, 12},
      {"empty never moves", 0, 0, CandidateNavigation::NextCandidate, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto selection = at(c.count, c.cursor);
    // navigate reports whether the cursor moved, not whether it went a full page: 14 clamped to 19
    // gives true, 19 staying at 19 gives false.
    EXPECT_EQ(selection.navigate(c.direction, c.vertical), c.expected != c.cursor);
    EXPECT_EQ(selection.cursor, c.expected);
  }
}

// The picked entry is page start plus slot, plus one on a shifted first page. With cursor 10 the
// page starts at 9, so slot 0 picks 9 whatever the shift; with 12 entries, slot 3 of that page
// would be 12, past the end, so nothing is picked.
TEST(LookupSelection, SlotKeysFollowTheShiftOnTheFirstPageOnly) {
  struct Case {
    const char* name;
    LookupSelection selection;
    std::size_t slot;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"plain first slot", at(20, 0), 0, 0},
      {"plain last slot", at(20, 0), 8, 8},
      {"slot past nine", at(20, 0), 9, std::nullopt},
      {"shifted first slot picks the second entry", at(20, 0, true), 0, 1},
      {"shifted last slot falls off the page", at(20, 0, true), 8, std::nullopt},
      {"second page is not shifted", at(20, 10, true), 0, 9},
      {"page start plus slot", at(20, 13), 2, 11},
      {"past the end of a short page", at(12, 10), 3, std::nullopt},
      {"empty", at(0, 0, true), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.selection.candidate_index_for_key_slot(c.slot), c.expected);
  }
  // The cursor's page decides: 8 is the last entry of the first page, 9 the first of the second.
  // An empty list has no shift even with the flag set.
  EXPECT_TRUE(at(20, 8, true).key_slot_shift());
  EXPECT_FALSE(at(20, 9, true).key_slot_shift());
  EXPECT_FALSE(at(0, 0, true).key_slot_shift());
}

TEST(LookupSelection, EngineStateStartsEmpty) {
  const session::EngineState state;
  EXPECT_FALSE(state.has_candidates());
  EXPECT_EQ(state.candidates.size(), 0u);
  EXPECT_FALSE(state.symbol_picker);
  EXPECT_EQ(state.selection, LookupSelection::make(0, kPageSize));
  EXPECT_EQ(state.capabilities, 0u);
  EXPECT_FALSE(state.auto_space_pending || state.password_field || state.table_shown ||
               state.guide_shown);
  EXPECT_FALSE(state.pending_shortcut);
  EXPECT_FALSE(state.surrounding_text());
}

TEST(LookupSelection, APickerPagesItsSymbolsByNine) {
  const auto picker = session::SymbolPicker::open({"a", "b", "c"});
  EXPECT_EQ(picker.selection, LookupSelection::make(3, kPageSize));
}

}  // namespace
}  // namespace hoana::linux_core::selection
