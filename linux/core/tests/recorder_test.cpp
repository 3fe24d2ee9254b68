/*
 * Feeds engine effects and direct insert calls to a Recorder and compares the ordered list of
 * emits it collects for the client. The caret conversion from UTF-16 units to characters is tested
 * separately, as it needs no recorder.
 */
#include "linux/core/recorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"

namespace hoana::linux_core::executor {
namespace {

namespace effects = desktop_core::engine::transition::effects;
using desktop_core::engine::transition::Effect;

// A caret of 3 in "a" plus U+20000 gives 2, as the pair counts once. Combining marks count as
// characters of their own, so the marked "tsiah" has 6, and a caret past the end, such as 9, is
// clamped to that length.
TEST(EffectRecorder, CaretCountsWholeCharacters) {
  struct Case {
    const char* text;
    std::uint32_t caret_utf16;
    std::uint32_t expected;
  };
  // "a" then U+20000 (two UTF-16 units), and the other way round.
  const Case cases[] = {
      {"a\xF0\xA0\x80\x80", 0, 0},
      {"a\xF0\xA0\x80\x80", 1, 1},
      {"a\xF0\xA0\x80\x80", 2, 2},
      {"a\xF0\xA0\x80\x80", 3, 2},
      {"\xF0\xA0\x80\x80"
       "a",
       2, 1},
      {"tsia\xCC\x8Dh", 9, 6},
      {"", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " caret " << c.caret_utf16);
    EXPECT_EQ(caret_in_characters(c.text, c.caret_utf16), c.expected);
  }
}

TEST(EffectRecorder, RecordsOnlyWhatTheClientShows) {
  Recorder recorder;
  // Eight effects lead to four emits. The candidate and next-word effects add nothing here, and
  // the word selection also leaves auto_space_inserted false.
  for (const Effect& effect : {
           Effect{effects::UpdatePreedit{"tsia\xCC\x8Dh", 4}},
           Effect{effects::RefreshCandidates{}},
           Effect{effects::CommitTextReplacingPreedit{"\xE9\xA3\x9F"}},
           Effect{effects::NextWordWordSelected{"\xE9\xA3\x9F", "tsia\xCC\x8Dh", true, {}}},
           Effect{effects::ClearCandidates{}},
           Effect{effects::ResetCandidateContext{}},
           Effect{effects::NextWordClearForNewComposing{}},
           Effect{effects::ClearPreeditWithoutCommit{}},
       }) {
    recorder.execute(effect);
  }
  // A commit is always the hide and the text, in that order.
  const std::vector<Emit> expected = {emits::Preedit{"tsia\xCC\x8Dh", 4}, emits::HidePreedit{},
                                      emits::Commit{"\xE9\xA3\x9F"}, emits::HidePreedit{}};
  EXPECT_EQ(recorder.emits(), expected);
  EXPECT_FALSE(recorder.auto_space_inserted);
}

TEST(EffectRecorder, SwapNeedsSurroundingText) {
  Recorder without;
  log::ScopedCapture capture;
  EXPECT_FALSE(without.swap_preceding_space(", "));
  EXPECT_TRUE(without.emits().empty());
  EXPECT_EQ(capture.events("auto_space.swap_unavailable").size(), 1u);

  // With surrounding text, the swap deletes the one character before the caret and then commits
  // the replacement. insert_external adds a bare commit, with no preedit hide before it.
  Recorder with(true);
  EXPECT_TRUE(with.swap_preceding_space(", "));
  with.insert_external("x");
  const std::vector<Emit> expected = {emits::DeleteSurrounding{-1, 1}, emits::Commit{", "},
                                      emits::Commit{"x"}};
  EXPECT_EQ(with.emits(), expected);
}

}  // namespace
}  // namespace hoana::linux_core::executor
