/*
 * Pins the value-level rules for key snapshots and the navigation helpers beside them: which
 * fields the snapshot factories fill, how list navigation turns into caret movement, and how an
 * optional caret edge is packed into a number. The tests call those functions directly with
 * literal inputs and share no state.
 */
#include "desktop/core/keys/key_event.h"

#include <gtest/gtest.h>

namespace hoana::desktop_core::keys {
namespace {

using key_event::KeyEventSnapshot;
using navigation::CandidateNavigation;
using navigation::CaretDirection;
using navigation::CaretEdge;

TEST(KeyEventSnapshot, ConstructorsSetOnlyTextKeyAndModifiers) {
  const Modifiers shift_alt{.shift = true, .alt = true};
  KeyEventSnapshot expected;
  expected.text = "x";
  expected.key = "x";
  expected.shift = true;
  expected.alt = true;
  EXPECT_EQ(KeyEventSnapshot::for_text("x", shift_alt), expected);

  // With no text given, for_chord must leave text unset rather than copy the key into it, so the
  // same expected snapshot serves again once its text is cleared.
  expected.text.reset();
  EXPECT_EQ(KeyEventSnapshot::for_chord(std::nullopt, "x", shift_alt), expected);
  EXPECT_EQ(KeyEventSnapshot::for_chord(std::nullopt, "x", shift_alt).modifiers(), shift_alt);
}

TEST(KeyEventSnapshot, NavigationConvertsToCaretDirectionByNumber) {
  EXPECT_EQ(navigation::caret_direction(CandidateNavigation::Left), CaretDirection::Left);
  EXPECT_EQ(navigation::caret_direction(CandidateNavigation::Right), CaretDirection::Right);
  // Up and Down go to the ends of the text, not one line away. Navigation with no caret
  // counterpart, such as PageUp, gives nullopt.
  EXPECT_EQ(navigation::caret_direction(CandidateNavigation::Up), CaretDirection::Start);
  EXPECT_EQ(navigation::caret_direction(CandidateNavigation::Down), CaretDirection::End);
  EXPECT_EQ(navigation::caret_direction(CandidateNavigation::PageUp), std::nullopt);
  EXPECT_EQ(navigation::caret_direction(CandidateNavigation::PreviousCandidate), std::nullopt);
  EXPECT_EQ(navigation::debug_name(CandidateNavigation::PreviousCandidate), "PreviousCandidate");
  EXPECT_EQ(navigation::debug_name(CaretDirection::Start), "Start");
}

TEST(KeyEventSnapshot, AbsentCaretEdgeIsStoredAsTwo) {
  EXPECT_EQ(navigation::caret_edge_code(std::nullopt), 2);
  EXPECT_EQ(navigation::caret_edge_code(CaretEdge::End), 1);
  EXPECT_EQ(navigation::caret_edge_from_code(0), CaretEdge::Start);
  EXPECT_EQ(navigation::caret_edge_from_code(2), std::nullopt);
  // A code outside the written range reads as no edge, the same answer as for 2.
  EXPECT_EQ(navigation::caret_edge_from_code(200), std::nullopt);
}

}  // namespace
}  // namespace hoana::desktop_core::keys
