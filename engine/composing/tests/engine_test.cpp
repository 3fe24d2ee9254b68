// The read-only views of a composition, and caret moves over a conversion.
#include "engine/composing/engine.h"

#include <gtest/gtest.h>

#include "engine/composing/tests/key_script.h"
#include "engine/composing/transition.h"
#include "protos/common.pb.h"
#include "protos/composing.pb.h"

namespace hoana::composing::api {
namespace {

// The assignment runs right to left, so the argument is moved into `canonical` first and `text` is
// then copied from it. The hanji and the byte range keep their defaults.
NailedSegment nailed(std::string canonical, std::string typed, std::string association,
                     bool picked) {
  NailedSegment segment;
  segment.text = segment.canonical = std::move(canonical);
  segment.typed = std::move(typed);
  segment.association_tl = std::move(association);
  segment.picked = picked;
  segment.syllable_count = 1;
  return segment;
}

// Four phonetic symbols converted as two words of two symbols.
Engine converted(std::size_t caret) {
  // Segment bounds are byte offsets into the raw input. Each symbol takes 3 bytes in UTF-8, so the
  // words cover 0 to 6 and 6 to 12, and a caret of 12 stands at the end.
  conversion::Conversion conversion;
  conversion.mask = 0xFFFFFFFF;
  conversion.segments = {{"甲", "kah", "甲", 0, 6, 1}, {"乙", "it", "乙", 6, 12, 1}};
  return Engine(EngineState{"ㄍㄚㄧㆵ", {}, conversion, caret});
}

engine::AppConfig converting() {
  engine::AppConfig config;
  config.set_input_mode("tps");
  // Called for its side effect: the mutable accessor makes the submessage present, and its
  // presence turns conversion on even with no toggle set.
  config.mutable_hanji_conversion();
  return config;
}

TEST(EngineViews, PendingSnapshotNamesTheWordBeforeTheList) {
  const engine::AppConfig tl;
  EXPECT_EQ(Engine().pending_snapshot(tl),
            (handle::PendingSnapshot{"", handle::list_context::FromNextWord{}}));
  Engine two(EngineState{"a",
                         {nailed("食", "tsiah8", "tsia̍h", true), nailed("飯", "png7", "", true)},
                         std::nullopt,
                         1});
  EXPECT_EQ(two.word_list_start(tl), std::nullopt);
  EXPECT_EQ(two.pending_snapshot(tl),
            (handle::PendingSnapshot{"a", handle::list_context::Word{"飯", "png7"}}));
  // An unpicked last word gives no context at all; the picked 食 before it is not used in its
  // place.
  two.state()->nailed.back().picked = false;
  EXPECT_EQ(two.pending_snapshot(tl).context,
            handle::ListContext(handle::list_context::NoContext{}));
  Engine none(EngineState{"a", {}, std::nullopt, 1});
  EXPECT_EQ(none.pending_snapshot(tl).context,
            handle::ListContext(handle::list_context::FromNextWord{}));
}

TEST(EngineViews, AConversionCountsOnlyUnderTheMaskItWasBuiltWith) {
  const Engine engine = converted(12);
  // The caret at 12 ends 乙, so the list starts where that word does, at 6. The pending text is
  // then its two symbols, and the context is the converted 甲 before it.
  EXPECT_EQ(engine.word_list_start(converting()), 6u);
  EXPECT_EQ(engine.pending_snapshot(converting()),
            (handle::PendingSnapshot{"ㄧㆵ", handle::list_context::Word{"甲", "kah"}}));
  engine::AppConfig other = converting();
  // Setting one toggle gives a mask other than 0xFFFFFFFF, so the stored conversion is ignored and
  // the list starts at 0, over the whole raw input.
  other.mutable_hanji_conversion()->mutable_toggles()->set_kautian(true);
  EXPECT_EQ(engine.word_list_start(other), 0u);
  engine::AppConfig no_conversion;
  no_conversion.set_input_mode("tps");
  EXPECT_EQ(engine.word_list_start(no_conversion), 0u);
  EXPECT_EQ(transition::phase_preedit(engine, converting()).display_text(), "甲乙");
  EXPECT_EQ(transition::phase_preedit(engine, no_conversion).display_text(), "ㄍㄚㄧㆵ");
}

TEST(EngineViews, CaretMovesJumpOverConvertedWords) {
  Engine engine = converted(12);
  auto response = engine.apply(intent::MoveCaret{CaretDirection::Left}, converting());
  EXPECT_EQ(engine.state()->caret, 6u);
  // The response counts the caret in UTF-16 units of the shown text, not in raw bytes: byte 6
  // falls after 甲, which is one unit.
  EXPECT_EQ(response.preedit().caret_utf16(), 1u);
  EXPECT_EQ(testing::effects_text(response), "update_preedit(\"甲乙\",1)");
  engine.state()->caret = 0;
  engine.apply(intent::MoveCaret{CaretDirection::Right}, converting());
  EXPECT_EQ(engine.state()->caret, 6u);
  // Under other settings the conversion is not current: one symbol at a time.
  engine.apply(intent::MoveCaret{CaretDirection::Right}, engine::AppConfig());
  // From 6, one symbol of 3 bytes gives 9, a place inside the former 乙; the move also drops the
  // conversion.
  EXPECT_EQ(engine.state()->caret, 9u);
  EXPECT_FALSE(engine.state()->conversion.has_value());
}

TEST(EngineViews, IdleEnginesAnswerThePreeditOnly) {
  Engine idle;
  // The intents run in turn on one engine, so a composition started by one of them would show in
  // the later rounds too.
  for (const Intent& intent :
       {Intent(intent::MoveCaret{CaretDirection::Left}), Intent(intent::Reset{}),
        Intent(intent::DeleteBackward{}), Intent(intent::CommitRaw{}),
        Intent(intent::CommitAsShown{}), Intent(intent::CommitAsTyped{}),
        Intent(intent::ReplaceLast{"a"}), Intent(intent::FetchAtPos{})}) {
    const transition::Outcome outcome = idle.apply_learning(intent, engine::AppConfig());
    EXPECT_EQ(outcome.response.effect_size(), 0);
    EXPECT_FALSE(outcome.response.is_composing());
    EXPECT_TRUE(outcome.response.has_preedit());
    EXPECT_FALSE(idle.is_composing());
  }
}

}  // namespace
}  // namespace hoana::composing::api
