/*
 * Takes ComposingManager from key presses through candidate fetches to commit, and compares the
 * outcomes it returns, the state it keeps and the effects it passes to the executor. Several tests
 * run the real engine over the fixture dictionary; others answer from a fake entry, or spy on the
 * requests, to reach answers the engine would not readily give. Settings live in the rig and can
 * change after the manager is made, which lets a test tell the settings of a running composition
 * from the current ones.
 */
#include "desktop/core/composing/manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/core/composing/tests/composing_fixture.h"
#include "desktop/core/engine/tests/fake_entry.h"
#include "engine/dispatch/dispatch.h"
#include "engine/dispatch/tests/fresh_engines.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::composing::manager {
namespace {

namespace fx = engine::transition::effects;
using engine::transition::Effect;
namespace proto = hoana::engine;
using engine::testing::FakeEntry;
using engine::transition::ComposingTransition;
using testing::install_fixture_dictionary;
using testing::ManagerRig;
using testing::RecordingExecutor;

// Every test of the binary starts with nothing installed and no composition.
[[maybe_unused]] const bool kFreshEngines = dispatch::testing::FreshEnginesForEveryTest::install();

using testing::g_sent;
using testing::SpyEntry;

// Sends one append per byte, as separate key presses would arrive. It suits ASCII letters only: a
// phonetic symbol takes several bytes in UTF-8 and would be cut apart.
void type(ComposingManager& manager, std::string_view letters, RecordingExecutor& executor) {
  for (char c : letters) manager.append(std::string(1, c), executor);
}

// Compares through nonempty_hanji, so a candidate without Hanji, or with an empty one, matches
// nothing, not even a search for an empty string.
bool has_hanji(const std::vector<ContinuousCandidate>& list, std::string_view hanji) {
  return std::ranges::any_of(list, [&](const auto& c) { return c.nonempty_hanji() == hanji; });
}

TEST(ComposingManager, TypesFetchesAndCommitsOnTheEngine) {
  install_fixture_dictionary();
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  type(manager, "tsiahpng", executor);
  EXPECT_TRUE(manager.is_composing());
  EXPECT_EQ(manager.raw_input(), "tsiahpng");
  EXPECT_EQ(manager.composition_mode(), InputMode::TaiLo);
  ASSERT_FALSE(executor.effects.empty());
  EXPECT_TRUE(std::ranges::any_of(executor.effects, [](const Effect& effect) {
    return std::holds_alternative<fx::UpdatePreedit>(effect.kind);
  }));

  // The list of this dictionary holds the whole word and its two halves.
  const auto effects_before = executor.effects.size();
  // The effects were counted after typing, so an equal count afterwards shows that the fetch
  // itself added none.
  const auto list = outcomes::list_change(manager.fetch_candidates());
  EXPECT_EQ(executor.effects.size(), effects_before) << "a fetch passes no effect on";
  EXPECT_EQ(manager.raw_input(), "tsiahpng");
  ASSERT_TRUE(list);
  EXPECT_TRUE(has_hanji(*list, "食飯"));
  EXPECT_TRUE(has_hanji(*list, "食"));

  const auto committed = manager.commit_composition(executor);
  ASSERT_TRUE(committed);
  EXPECT_FALSE(committed->empty());
  EXPECT_TRUE(std::holds_alternative<fx::CommitTextReplacingPreedit>(
      std::ranges::find_if(executor.effects, [](const Effect& effect) {
        return std::holds_alternative<fx::CommitTextReplacingPreedit>(effect.kind);
      })->kind));
  // The end of a composition clears the raw input and the mode together; the mode is nullopt
  // rather than the current setting.
  EXPECT_FALSE(manager.is_composing());
  EXPECT_EQ(manager.raw_input(), "");
  EXPECT_EQ(manager.composition_mode(), std::nullopt);
}

// The front half nailed keeps the composition with the rest listed; taking the rest commits
// both and ends it.
TEST(ComposingManager, CandidateCommitsNailThenFinishOnTheEngine) {
  install_fixture_dictionary();
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  type(manager, "tsiahpng", executor);
  // Fetches again on each call, because nailing a candidate changes the input that is left and
  // with it the list. The match is returned as a copy, since the list ends with the call.
  const auto pick = [&](std::string_view hanji) -> std::optional<ContinuousCandidate> {
    auto list = outcomes::list_change(manager.fetch_candidates());
    if (!list) return std::nullopt;
    const auto found = std::ranges::find_if(
        *list, [&](const ContinuousCandidate& c) { return c.nonempty_hanji() == hanji; });
    if (found == list->end()) return std::nullopt;
    return *found;
  };

  const auto front = pick("食");
  ASSERT_TRUE(front);
  // The candidate 食 covers "tsiah", 5 of the 8 bytes typed, so "png" remains as raw input. The
  // true in Nailed asks the caller to fetch a new list for that rest.
  EXPECT_EQ(manager.commit_candidate(*front, 0, executor),
            CandidateCommitOutcome{CandidateCommitOutcome::Nailed{true}});
  EXPECT_TRUE(manager.is_composing());
  EXPECT_EQ(manager.raw_input(), "png");

  const auto rest = pick("飯");
  ASSERT_TRUE(rest);
  // Drops the effects of typing and nailing, so that the commit found below can only come from the
  // second candidate.
  executor.effects.clear();
  EXPECT_EQ(manager.commit_candidate(*rest, 0, executor),
            CandidateCommitOutcome{CandidateCommitOutcome::Finalized{false}})
      << "Hanji written earn no automatic space";
  EXPECT_FALSE(manager.is_composing());
  const auto commit = std::ranges::find_if(executor.effects, [](const Effect& effect) {
    return std::holds_alternative<fx::CommitTextReplacingPreedit>(effect.kind);
  });
  ASSERT_NE(commit, executor.effects.end());
  // The nailed half was held back until now: a single commit writes 食 and 飯 together.
  EXPECT_EQ(std::get<fx::CommitTextReplacingPreedit>(commit->kind).text, "食飯");
}

TEST(ComposingManager, NoAnswerChangesNothingAndPassesNothingOn) {
  install_fixture_dictionary();
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  // The real engine handles this typing before the fake goes in, which gives the failing calls
  // below a composition they could damage. Clearing the effects and calls afterwards makes any
  // later entry a failure.
  type(manager, "tsiah", executor);
  executor.effects.clear();
  rig.calls->clear();

  // Zero bytes decode to an answer with id 0, which matches no request.
  FakeEntry silent([](const proto::Request&) { return std::string(); });
  log::ScopedCapture capture;
  manager.append("p", executor);
  manager.delete_backward(executor);
  EXPECT_EQ(manager.commit_composition(executor), std::nullopt);
  EXPECT_EQ(manager.fetch_candidates(),
            CandidateFetchOutcome{CandidateFetchOutcome::Unavailable{}});
  EXPECT_EQ(manager.commit_candidate(ContinuousCandidate{"食", "tsia̍h", "tsia̍h", "食", 5, 1}, 0,
                                     executor),
            CandidateCommitOutcome{CandidateCommitOutcome::Unavailable{}});
  EXPECT_EQ(manager.tps_key("ㄅ", executor), TpsKeyOutcome{TpsKeyOutcome::Unavailable{}});
  EXPECT_TRUE(executor.effects.empty());
  EXPECT_TRUE(rig.calls->empty());
  EXPECT_EQ(manager.raw_input(), "tsiah");
  EXPECT_TRUE(manager.is_composing());
  // Six calls were made under the fake: append, delete, commit, fetch, candidate commit and key.
  // Each leaves exactly one error record, written where the bridge finds the wrong id, with no
  // second one from the layers above.
  EXPECT_EQ(engine::testing::errors(capture).size(), 6u);
}

TEST(ComposingManager, PhoneticSymbolsCommitUnderTheSettingsTheyWereTypedIn) {
  install_fixture_dictionary();
  ManagerRig rig;
  rig.settings->set("inputMode", "tps");
  auto manager = rig.make();
  RecordingExecutor executor;
  // Each symbol goes in as a whole string through tps_key; the type helper would split its bytes.
  for (std::string_view key : {"ㄐ", "ㄧ", "ㄚ", "ㆷ"}) manager.tps_key(key, executor);
  ASSERT_TRUE(manager.is_composing());
  EXPECT_EQ(manager.composition_mode(), InputMode::Tps);
  ASSERT_TRUE(manager.tps_settings());
  EXPECT_EQ(manager.tps_settings()->input_mode, InputMode::Tps);

  // The setting changes in the middle of the composition. The manager must go on with the phonetic
  // settings it kept, or the engine would be told to read the symbols as another input mode.
  rig.settings->set("inputMode", "tl");
  EXPECT_EQ(manager.settings_in_force().input_mode, InputMode::Tps);
  // The spy goes in after the typing, so the commit is the one request it should see.
  SpyEntry sent;
  const auto committed = manager.commit_composition(executor);
  ASSERT_EQ(g_sent.size(), 1u);
  const proto::Request& request = g_sent.front();
  EXPECT_TRUE(request.composing().has_commit_as_shown());
  EXPECT_EQ(request.config_snapshot().input_mode(), "tps");
  // app_config adds the Hanji conversion only in phonetic mode, so its presence confirms that the
  // whole snapshot was built from the kept settings, not just its mode.
  EXPECT_TRUE(request.config_snapshot().has_hanji_conversion());
  ASSERT_TRUE(committed);
  EXPECT_FALSE(committed->empty());
  EXPECT_FALSE(manager.is_composing());
  EXPECT_EQ(manager.tps_settings(), std::nullopt);
  // With the composition over, the kept settings are gone and the "tl" set earlier takes effect.
  EXPECT_EQ(manager.settings_in_force().input_mode, InputMode::TaiLo);
}

// An answer of the test's making to every composing request.
FakeEntry composing_answer(std::function<void(proto::ComposingResponse&)> fill) {
  // The function is captured by value because the fake outlives this call. Whatever it captures by
  // reference must still outlive the fake. The response is completed from the request, as the
  // bridge refuses an answer with a different id.
  return FakeEntry([fill](const proto::Request& request) {
    proto::Response response;
    fill(*response.mutable_composing());
    return FakeEntry::answer_with(request, response);
  });
}

TEST(ComposingManager, TpsKeyWithoutEffectsTellsWhetherTheCaretIsAtTheEnd) {
  struct Case {
    const char* display;
    std::uint32_t caret;
    bool at_end;
  };
  // The caret counts UTF-16 units. ㄅㄆㄇ is 9 bytes in UTF-8 but ends at 3, and U+20000 is one code
  // point but ends at 2, so a comparison in bytes or in code points would fail some row. Empty
  // text with the caret at 0 counts as the end.
  const Case cases[] = {
      {"ㄅㄆㄇ", 3, true},      {"ㄅㄆㄇ", 2, false},
      {"\U00020000", 2, true},  // one character, two UTF-16 units
      {"\U00020000", 1, false}, {"", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    auto entry = composing_answer([&](proto::ComposingResponse& response) {
      response.mutable_preedit()->set_display_text(c.display);
      response.mutable_preedit()->set_caret_utf16(c.caret);
      response.set_is_composing(true);
    });
    ManagerRig rig;
    auto manager = rig.make();
    RecordingExecutor executor;
    EXPECT_EQ(manager.tps_key("ㄅ", executor), TpsKeyOutcome{TpsKeyOutcome::NoEffects{c.at_end}});
  }
  auto entry = composing_answer([](proto::ComposingResponse& response) {
    response.set_is_composing(true);
    // One effect is enough for Applied, and the caret is then not reported. The same effect must
    // also reach the executor.
    response.add_effect()->mutable_clear_candidates();
  });
  ManagerRig rig;
  auto manager = rig.make();
  RecordingExecutor executor;
  EXPECT_EQ(manager.tps_key("ㄅ", executor), TpsKeyOutcome{TpsKeyOutcome::Applied{}});
  EXPECT_EQ(executor.effects.size(), 1u);
}

TEST(ComposingManager, AFetchTakesTheStateButDropsTheEffects) {
  auto entry = composing_answer([](proto::ComposingResponse& response) {
    response.mutable_preedit()->set_raw_input("tai");
    response.mutable_preedit()->set_display_text("tâi");
    response.mutable_preedit()->set_caret_utf16(3);
    response.set_is_composing(true);
    // An effect the fetch has to drop: fetch_candidates is given no executor, and the rig must
    // record no call either.
    response.add_effect()->mutable_refresh_candidates();
  });
  ManagerRig rig;
  rig.settings->set("inputMode", "tps");
  auto manager = rig.make();
  // The answer has no continuous part, which is NoList: an answer arrived but brought no list.
  // Unavailable stands for no usable answer at all.
  EXPECT_EQ(manager.fetch_candidates(), CandidateFetchOutcome{CandidateFetchOutcome::NoList{}});
  EXPECT_EQ(manager.display_text(), "tâi");
  EXPECT_EQ(manager.caret_utf16(), 3u);
  EXPECT_EQ(manager.composition_mode(), InputMode::Tps);
  EXPECT_EQ(manager.tps_settings(), std::nullopt) << "only an applied preedit keeps settings";
  EXPECT_TRUE(rig.calls->empty());
}

TEST(ComposingManager, CandidateCommitOutcomes) {
  struct Case {
    const char* name;
    std::uint32_t outcome;
    bool refresh;
    bool auto_space;
    CandidateCommitOutcome expected;
  };
  // The two flags come from different places: refetch from the presence of a refresh effect, the
  // space from the commit part. The second row earns a space but has no refresh effect and must
  // give Nailed{false}, so a mix-up of the two would show.
  const Case cases[] = {
      {"nailed, asking for a refetch", 1, true, false, {CandidateCommitOutcome::Nailed{true}}},
      {"nailed", 1, false, true, {CandidateCommitOutcome::Nailed{false}}},
      {"committed", 2, true, true, {CandidateCommitOutcome::Finalized{true}}},
      {"committed without a space", 2, false, false, {CandidateCommitOutcome::Finalized{false}}},
      {"no resolution", 0, true, true, {CandidateCommitOutcome::Ignored{}}},
      {"an unknown outcome", 3, false, false, {CandidateCommitOutcome::Ignored{}}},
  };
  const ContinuousCandidate candidate{"食飯", "tsia̍h-pn̄g", "tsia̍h-pn̄g", "", 8, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = composing_answer([&](proto::ComposingResponse& response) {
      if (c.refresh) response.add_effect()->mutable_refresh_candidates();
      // Outcome 0 leaves the commit part out of the answer altogether, so the decoded resolution
      // keeps its default values and the space flag of that row is never sent.
      if (c.outcome != 0) {
        response.mutable_commit()->set_outcome(static_cast<proto::CommitOutcome>(c.outcome));
        response.mutable_commit()->set_earns_auto_space(c.auto_space);
      }
      response.set_is_composing(c.outcome == 1);
    });
    ManagerRig rig;
    auto manager = rig.make();
    RecordingExecutor executor;
    EXPECT_EQ(manager.commit_candidate(candidate, 1, executor), c.expected);
    const auto request = entry.last_request();
    const auto& sent = request.composing().commit_continuous();
    EXPECT_EQ(sent.consumed_bytes(), 8u);
    EXPECT_EQ(sent.syllable_count(), 2u);
    // Script index 1 was passed in and goes out as 2, because commit_continuous adds one.
    EXPECT_EQ(static_cast<int>(sent.script()), 2);
    EXPECT_FALSE(sent.has_hanji()) << "an empty Hanji is not sent";
    // Effects are passed on whatever the outcome: the row without a resolution gives Ignored, yet
    // its refresh effect still arrives.
    EXPECT_EQ(executor.effects.size(), c.refresh ? 1u : 0u);
    EXPECT_EQ(manager.is_composing(), c.outcome == 1);
  }
}

TEST(ComposingManager, FetchedListsReachTheCaller) {
  auto entry = composing_answer([](proto::ComposingResponse& response) {
    response.set_is_composing(true);
    auto* listed = response.mutable_continuous()->add_candidates();
    listed->set_roman("tsia̍h");
    listed->set_hanji("食");
  });
  ManagerRig rig;
  auto manager = rig.make();
  const auto list = outcomes::list_change(manager.fetch_candidates());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->front().nonempty_hanji(), std::optional<std::string_view>("食"));
  // A fixed time that the system clock would not give, so the manager must take the time from the
  // rig.
  EXPECT_EQ(entry.last_request().composing().fetch_at_pos().now_ms(), 1700000000000);
  // An empty list counts as no list. This is why the tests can call front() once list_change has
  // given a value.
  EXPECT_EQ(outcomes::list_change({CandidateFetchOutcome::List{}}), std::nullopt);
  EXPECT_EQ(outcomes::debug(CandidateCommitOutcome{CandidateCommitOutcome::Nailed{true}}),
            "Nailed { refetch: true }");
}

}  // namespace
}  // namespace hoana::desktop_core::composing::manager
