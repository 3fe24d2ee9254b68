// The common step after an answer and the commit rule, on answers of the test's making.
#include <gtest/gtest.h>

#include "desktop/core/composing/manager.h"
#include "desktop/core/composing/tests/composing_fixture.h"
#include "desktop/core/engine/bridge.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::composing::manager {
namespace {

namespace fx = engine::transition::effects;
using engine::transition::Effect;
using testing::ManagerRig;
using testing::RecordingExecutor;

// An answer in mid-composition: the raw input is "tai" and the caret 3 whatever effects are
// passed, so tests vary the effects alone.
ComposingTransition composing(std::vector<Effect> effects) {
  return ComposingTransition{"tai", "tâi", std::move(effects), 3, true};
}

// An answer after which nothing is being composed: empty texts, caret 0.
ComposingTransition idle(std::vector<Effect> effects) {
  return ComposingTransition{"", "", std::move(effects), 0, false};
}

// Five effects go in and split two ways: two reach the executor, two become next-word reports, and
// the clear for a new composition produces neither here.
TEST(ComposingManager, ApplyRoutesEachEffect) {
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  const EngineSettings settings;
  const std::vector<CommittedWord> preceding{{"我", "guá"}};
  manager.apply(
      composing({Effect{fx::UpdatePreedit{"tâi", 3}},
                 Effect{fx::NextWordUpdateLastSelectedWord{"台", "tâi"}},
                 Effect{fx::NextWordWordSelected{"食", "tsia̍h", true, preceding}},
                 Effect{fx::NextWordClearForNewComposing{}}, Effect{fx::ClearCandidates{}}}),
      settings, executor);
  // The executor sees its effects in the order of the answer, with the next-word ones left out.
  EXPECT_EQ(executor.effects, (std::vector<Effect>{Effect{fx::UpdatePreedit{"tâi", 3}},
                                                   Effect{fx::ClearCandidates{}}}));
  ASSERT_EQ(rig.calls->size(), 2u);
  EXPECT_EQ((*rig.calls)[0].kind, "segment_nailed");
  EXPECT_EQ((*rig.calls)[0].text, "台");
  EXPECT_EQ((*rig.calls)[1].kind, "word_selected");
  EXPECT_EQ((*rig.calls)[1].preceding, preceding);
  // The manager was never claimed through a coordinator, so it still has its starting generation,
  // 1. The time is the one FixedClock returns.
  EXPECT_EQ((*rig.calls)[1].generation, 1u);
  EXPECT_EQ((*rig.calls)[1].now_ms, 1700000000000u);
  EXPECT_EQ(manager.raw_input(), "tai");
  EXPECT_EQ(manager.caret_utf16(), 3u);
  EXPECT_EQ(manager.composition_mode(), InputMode::TaiLo);
  EXPECT_EQ(manager.tps_settings(), std::nullopt) << "not typed in phonetic symbols";

  // A missing answer must leave everything as it was: the raw input stays and the executor still
  // holds the two effects from before.
  manager.apply(std::nullopt, settings, executor);
  EXPECT_EQ(manager.raw_input(), "tai");
  EXPECT_EQ(executor.effects.size(), 2u);
}

// The settings are captured when a composition starts and hold until it ends, so a change of
// settings halfway cannot switch the input mode under the typed text.
TEST(ComposingManager, ApplyKeepsTheModeTheCompositionBeganIn) {
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  EngineSettings tps;
  tps.input_mode = InputMode::Tps;
  manager.apply(composing({Effect{fx::UpdatePreedit{"ㄉ", 1}}}), tps, executor);
  EXPECT_EQ(manager.composition_mode(), InputMode::Tps);
  EXPECT_EQ(manager.tps_settings(), tps);

  // Differs from the first settings in the mode and in hanji_first, so the comparison below would
  // notice if either were taken over.
  EngineSettings tl;
  tl.hanji_first = false;
  manager.apply(composing({Effect{fx::UpdatePreedit{"ㄉㄞ", 2}}}), tl, executor);
  EXPECT_EQ(manager.composition_mode(), InputMode::Tps);
  EXPECT_EQ(manager.tps_settings(), tps) << "a preedit under other settings keeps the old";
  EXPECT_EQ(manager.settings_in_force(), tps);

  // An answer that is no longer composing drops the captured mode and settings, which lets the
  // next composition start under whatever is current then.
  manager.apply(idle({}), tl, executor);
  EXPECT_EQ(manager.composition_mode(), std::nullopt);
  EXPECT_EQ(manager.tps_settings(), std::nullopt);
}

// finish_commit returns the text of the last commit effect, if there is one, and reports
// forget_context when the answer clears the context without also selecting a word.
TEST(ComposingManager, FinishCommitRules) {
  struct Case {
    const char* name;
    std::vector<Effect> effects;
    std::optional<std::string> committed;
    std::vector<std::string> reports;
  };
  // In the third case the clear stands before the selection, yet only word_selected is reported:
  // the decision rests on the whole answer and not on the order of its effects. It also returns
  // nothing, because a selection is not a commit effect.
  const std::vector<Case> cases = {
      {"the last of two commits",
       {Effect{fx::CommitTextReplacingPreedit{"食"}}, Effect{fx::CommitTextReplacingPreedit{"飯"}}},
       "飯",
       {}},
      {"a clear alone forgets after applying",
       {Effect{fx::CommitTextReplacingPreedit{"食飯"}}, Effect{fx::NextWordClearForNewComposing{}}},
       "食飯",
       {"forget_context"}},
      {"a selection wins over the clear",
       {Effect{fx::NextWordClearForNewComposing{}},
        Effect{fx::NextWordWordSelected{"食飯", "tsia̍h-pn̄g", false, {}}}},
       std::nullopt,
       {"word_selected"}},
      {"no commit effect", {Effect{fx::ClearPreeditWithoutCommit{}}}, std::nullopt, {}},
  };
  // A fresh rig for each case, as the reports pile up in the rig's shared list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerRig rig;
    auto manager = rig.make();
    RecordingExecutor executor;
    EXPECT_EQ(manager.finish_commit(idle(c.effects), EngineSettings(), executor), c.committed);
    std::vector<std::string> reports;
    for (const auto& call : *rig.calls) reports.push_back(call.kind);
    EXPECT_EQ(reports, c.reports);
  }
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  // Without an answer there is no text to return and no report either.
  EXPECT_EQ(manager.finish_commit(std::nullopt, EngineSettings(), executor), std::nullopt);
  EXPECT_TRUE(rig.calls->empty());
}

TEST(ComposingManager, CharactersTypedOutsideACompositionThatAreNotLettersOrSpaces) {
  struct Case {
    const char* text;
    bool reported;
  };
  // One letter anywhere is enough to suppress the report: "3." is reported, "1a" is not. Hanji
  // count as letters and the ideographic space U+3000 as a space; an empty text is not reported.
  const Case cases[] = {
      {",", true},       {"3.", true},  {"，", true}, {"a", false},  {" ", false},
      {"\u3000", false}, {"食", false}, {"", false},  {"1a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ManagerRig rig;
    auto manager = rig.make();
    manager.note_character_typed_outside_composition(c.text);
    ASSERT_EQ(rig.calls->size(), c.reported ? 1u : 0u);
    // The character is reported as a selected word with no romanisation and no words before it.
    if (c.reported) {
      EXPECT_EQ(rig.calls->front().kind, "word_selected");
      EXPECT_EQ(rig.calls->front().text, c.text);
      EXPECT_EQ(rig.calls->front().roman, "");
      EXPECT_TRUE(rig.calls->front().preceding.empty());
    }
  }
}

TEST(ComposingManager, OperationsWriteTheirRecords) {
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  log::ScopedCapture capture;
  ContinuousCandidate candidate;
  candidate.consumed_span_end = 8;
  // Replaces the engine by a stub that answers with an empty string, so the records are shown to
  // be written even when the engine gives nothing usable.
  engine::bridge::Entry previous =
      engine::bridge::set_entry([](std::string_view) { return std::string(); });
  manager.commit_candidate(candidate, 0, executor);
  manager.cancel_composition(executor);
  // The entry is process-wide, so it has to be put back or later tests would talk to the stub.
  engine::bridge::set_entry(previous);
  std::vector<std::string> texts;
  for (const auto& record : capture.records()) {
    // The capture can hold records of other targets; only the manager's own are compared. The 8 in
    // the expected text is consumed_span_end from above.
    if (record.target == kTarget) texts.push_back(record.text());
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"commitCandidate consumedBytes=8", "cancelComposition"}));
}

}  // namespace
}  // namespace hoana::desktop_core::composing::manager
