/*
 * Checks how the composing and next-word clients turn arguments into requests and answers into
 * results. composing_answer wraps a filled composing payload in a fake engine entry; a test calls
 * one client, then compares the request the fake saw with the arguments, and the returned value
 * with the payload. Other tests build a FakeEntry directly to answer with a different service, and
 * one uses the real engine. Captured error records show whether a bad answer was reported.
 */
#include <gtest/gtest.h>

#include "desktop/core/engine/composing.h"
#include "desktop/core/engine/nextword.h"
#include "desktop/core/engine/tests/fake_entry.h"
#include "desktop/core/settings/engine_settings.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::engine::composing {
namespace {

namespace proto = hoana::engine;
using testing::errors;
using testing::FakeEntry;
using transition::Effect;

// The callback is captured by value, so the entry can outlive the argument. The FakeEntry is
// returned as a temporary and built in place in the caller's variable, without a move.
FakeEntry composing_answer(std::function<void(proto::ComposingResponse&)> fill) {
  return FakeEntry([fill](const proto::Request& request) {
    proto::Response response;
    fill(*response.mutable_composing());
    return FakeEntry::answer_with(request, response);
  });
}

TEST(ComposingClients, FetchSendsTheSwitchesAndCopiesTheCandidates) {
  auto entry = composing_answer([](proto::ComposingResponse& response) {
    response.mutable_preedit()->set_raw_input("tai");
    response.set_is_composing(true);
    auto* candidate = response.mutable_continuous()->add_candidates();
    candidate->set_display_text("台");
    candidate->set_roman("tâi");
    candidate->set_canonical_tl("tâi");
    candidate->set_hanji("台");
    candidate->set_consumed_span_end(3);
    candidate->set_syllable_count(1);
    // The second candidate sets only roman, to show what the copy does with a field that is
    // absent.
    response.mutable_continuous()->add_candidates()->set_roman("tai");
  });
  EngineSettings settings;
  // The two switches are given opposite values because the wire fields are negated: on becomes
  // literal_roman_candidate_disabled false, and off becomes custom_dictionary_disabled true. A
  // missed negation in either one fails.
  settings.literal_roman_candidate = true;
  settings.custom_dictionary = false;
  const auto result = fetch_at_pos(settings, 9, 1234);
  ASSERT_TRUE(result);
  // Held in a local because fetch below is a reference into it.
  const auto request = entry.last_request();
  EXPECT_EQ(request.generation(), 9u);
  EXPECT_TRUE(request.has_config_snapshot());
  const auto& fetch = request.composing().fetch_at_pos();
  EXPECT_EQ(fetch.now_ms(), 1234);
  EXPECT_FALSE(fetch.literal_roman_candidate_disabled());
  EXPECT_TRUE(fetch.custom_dictionary_disabled());
  EXPECT_TRUE(fetch.has_toggles());
  EXPECT_TRUE(fetch.toggles().has_kautian_subcollections());

  EXPECT_EQ(result->transition.raw_input, "tai");
  ASSERT_TRUE(result->candidates);
  // Must hold before the rows are indexed below.
  ASSERT_EQ(result->candidates->size(), 2u);
  EXPECT_EQ((*result->candidates)[0], (ContinuousCandidate{"台", "tâi", "tâi", "台", 3, 1}));
  EXPECT_EQ((*result->candidates)[0].nonempty_hanji(), std::optional<std::string_view>("台"));
  // The hanji that was not set arrives as nullopt, not as an empty string.
  EXPECT_EQ((*result->candidates)[1].hanji, std::nullopt);
}

TEST(ComposingClients, FetchTellsAMissingListFromAnEmptyOne) {
  {
    // The callback sets nothing, so the continuous message is absent and candidates must be
    // nullopt.
    auto entry = composing_answer([](proto::ComposingResponse&) {});
    const auto result = fetch_at_pos(EngineSettings(), 1, 0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->candidates);
  }
  {
    auto entry =
        composing_answer([](proto::ComposingResponse& response) { response.mutable_continuous(); });
    const auto result = fetch_at_pos(EngineSettings(), 1, 0);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->candidates);
    EXPECT_TRUE(result->candidates->empty());
  }
}

// Lists far longer than the decoder's first block, one after another: every row arrives, the
// second list's rows none of the first's.
TEST(ComposingClients, FetchCopiesListsLongerThanTheFirstBlock) {
  // A long list, a very short one, then a medium one: rows left over from the 3000 would show up
  // in the 2 or the 1500.
  for (const std::size_t count : {std::size_t{3000}, std::size_t{2}, std::size_t{1500}}) {
    SCOPED_TRACE(count);
    // The count is part of each display text, so a row kept from an earlier list differs even at
    // the same index.
    const std::string tag = std::to_string(count);
    // Capturing by reference works because count and tag are declared before the entry and outlive
    // it within the loop body.
    auto entry = composing_answer([&](proto::ComposingResponse& response) {
      for (std::size_t i = 0; i < count; ++i) {
        auto* candidate = response.mutable_continuous()->add_candidates();
        candidate->set_display_text("display text number " + std::to_string(i) + " of " + tag);
        candidate->set_roman("r" + std::to_string(i));
        candidate->set_canonical_tl("canonical reading " + std::to_string(i));
        // Hanji is set on even rows only, so a value carried over from the row before would be
        // caught on the odd ones.
        if (i % 2 == 0) candidate->set_hanji("字" + std::to_string(i));
        candidate->set_consumed_span_end(static_cast<std::uint32_t>(i));
        candidate->set_syllable_count(static_cast<std::uint32_t>(i % 7));
      }
    });
    const auto result = fetch_at_pos(EngineSettings(), 1, 0);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->candidates);
    ASSERT_EQ(result->candidates->size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const ContinuousCandidate expected{
          "display text number " + std::to_string(i) + " of " + tag,
          "r" + std::to_string(i),
          "canonical reading " + std::to_string(i),
          i % 2 == 0 ? std::optional<std::string>("字" + std::to_string(i)) : std::nullopt,
          static_cast<std::uint32_t>(i),
          static_cast<std::uint32_t>(i % 7)};
      // Stops at the first wrong row and prints its index, instead of reporting up to 3000
      // failures.
      ASSERT_EQ((*result->candidates)[i], expected) << i;
    }
  }
}

// Both an absent hanji and a present but empty one count as no hanji.
TEST(ComposingClients, NonemptyHanji) {
  ContinuousCandidate candidate;
  EXPECT_EQ(candidate.nonempty_hanji(), std::nullopt);
  candidate.hanji = "";
  EXPECT_EQ(candidate.nonempty_hanji(), std::nullopt);
}

TEST(ComposingClients, CommitContinuousFields) {
  auto entry = composing_answer([](proto::ComposingResponse& response) {
    response.add_effect()->mutable_commit_text_replacing_preedit()->set_text("台");
  });
  // The three text values differ so that a swap shows: the second goes out as roman and the third
  // as association_tl. The fourth, hanji, is empty, and the last number, 1, is the script.
  const CandidateToCommit candidate{"台", "tâi", "tai5", "", 3, 1, 1};
  const auto result = commit_continuous(candidate, EngineSettings(), 4);
  ASSERT_TRUE(result);
  const auto commit = entry.last_request().composing().commit_continuous();
  EXPECT_EQ(commit.canonical_text(), "台");
  EXPECT_EQ(commit.association_tl(), "tai5");
  EXPECT_EQ(commit.roman(), "tâi");
  // An empty hanji is left off the wire rather than sent as an empty string.
  EXPECT_FALSE(commit.has_hanji());
  EXPECT_EQ(commit.consumed_bytes(), 3u);
  EXPECT_EQ(commit.syllable_count(), 1u);
  EXPECT_EQ(commit.script(), proto::COMMIT_SCRIPT_CODE_OTHER);
  EXPECT_EQ(result->first.effects,
            std::vector<Effect>{{transition::effects::CommitTextReplacingPreedit{"台"}}});
  // The answer had an effect but no commit message, so the resolution keeps its default values.
  EXPECT_EQ(result->second, CommitResolution{});
}

TEST(ComposingClients, CommitContinuousReadsTheResolution) {
  auto entry = composing_answer([](proto::ComposingResponse& response) {
    auto* commit = response.mutable_commit();
    commit->set_outcome(proto::COMMIT_OUTCOME_FINALIZED);
    commit->set_document_text("台");
    commit->set_earns_auto_space(true);
  });
  // Differs from the previous test in having a hanji, which must now be sent, and script 0, which
  // goes out as the LEAD code.
  const CandidateToCommit candidate{"台", "tâi", "tâi", "台", 3, 1, 0};
  const auto result = commit_continuous(candidate, EngineSettings(), 4);
  ASSERT_TRUE(result);
  EXPECT_EQ(entry.last_request().composing().commit_continuous().hanji(), "台");
  EXPECT_EQ(entry.last_request().composing().commit_continuous().script(),
            proto::COMMIT_SCRIPT_CODE_LEAD);
  // The FINALIZED outcome arrives as 2. The third value was not set in the answer and stays false,
  // while the auto space flag is true, so the two flags cannot be mixed up unnoticed.
  EXPECT_EQ(result->second, (CommitResolution{2, "台", false, true}));
}

TEST(ComposingClients, ResetCarriesNoSnapshotAndCaretDirectionsCountFromOne) {
  auto entry = composing_answer([](proto::ComposingResponse&) {});
  ASSERT_TRUE(reset(3));
  // Reset takes no settings, so there is nothing to build a snapshot from; the generation is still
  // sent.
  EXPECT_FALSE(entry.last_request().has_config_snapshot());
  EXPECT_EQ(entry.last_request().generation(), 3u);
  EXPECT_TRUE(entry.last_request().composing().has_reset());

  using keys::navigation::CaretDirection;
  // The pairs are spelled out by name, so a cast that forgets the shift between the enum and the
  // wire codes fails.
  const std::pair<CaretDirection, proto::CaretDirectionCode> cases[] = {
      {CaretDirection::Left, proto::CARET_DIRECTION_CODE_LEFT},
      {CaretDirection::Right, proto::CARET_DIRECTION_CODE_RIGHT},
      {CaretDirection::Start, proto::CARET_DIRECTION_CODE_START},
      {CaretDirection::End, proto::CARET_DIRECTION_CODE_END},
  };
  for (const auto& [direction, code] : cases) {
    ASSERT_TRUE(move_caret(direction, EngineSettings(), 3));
    EXPECT_EQ(entry.last_request().composing().move_caret().direction(), code);
  }
}

// An answer from the wrong service must yield no result and one record that names the operation
// and shows the payload received.
TEST(ComposingClients, OtherServicePayloadGivesNothing) {
  FakeEntry entry([](const proto::Request& request) {
    proto::Response response;
    response.mutable_phonetics()->mutable_bool_result()->set_value(true);
    return FakeEntry::answer_with(request, response);
  });
  log::ScopedCapture capture;
  EXPECT_FALSE(commit_as_typed(EngineSettings(), 1));
  EXPECT_EQ(errors(capture),
            std::vector<std::string>{"[composingCommitAsTyped] expected a composing payload, got "
                                     "phonetics { bool_result { value: true } }"});
}

// The whole path through the real engine: one typed letter must come back as raw input with
// composing on.
TEST(ComposingClients, RealEntryAnswersAnAppend) {
  log::ScopedCapture capture;
  const auto transition = append("t", EngineSettings(), 1);
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->raw_input, "t");
  EXPECT_TRUE(transition->is_composing);
  // Ends the composition begun above, using the same generation.
  EXPECT_TRUE(reset(1));
  EXPECT_TRUE(errors(capture).empty());
}

TEST(ComposingClients, WordSelectedNeverTriggersAPrediction) {
  FakeEntry entry([](const proto::Request& request) {
    proto::Response response;
    // An empty decide result is enough to satisfy both checks in decide.
    response.mutable_nextword()->mutable_decide();
    return FakeEntry::answer_with(request, response);
  });
  log::ScopedCapture capture;
  const std::vector<transition::CommittedWord> preceding = {{"台", "tâi"}};
  nextword::word_selected("灣", "uân", preceding, 77, EngineSettings(), 6);
  // Taken before the later calls, since last_request then refers to a newer request.
  const auto request = entry.last_request();
  EXPECT_EQ(request.generation(), 6u);
  EXPECT_TRUE(request.has_config_snapshot());
  const auto& selected = request.nextword().word_selected();
  EXPECT_FALSE(selected.trigger_prediction());
  EXPECT_FALSE(selected.require_roman_mode());
  EXPECT_EQ(selected.input().now_ms(), 77);
  ASSERT_EQ(selected.preceding_size(), 1);
  EXPECT_EQ(selected.preceding(0).text(), "台");
  nextword::update_last_selected_word("台", "tâi", 5, EngineSettings(), 6);
  // The three calls use different times, 77, 5 and 8, so a value left from an earlier request
  // would be seen.
  EXPECT_EQ(entry.last_request().nextword().update_last_selected_word().input().now_ms(), 5);
  nextword::reset_all(8, EngineSettings(), 6);
  EXPECT_EQ(entry.last_request().nextword().reset_all().input().now_ms(), 8);
  EXPECT_TRUE(errors(capture).empty());
}

// Goes through reset_all to reach both checks in decide. The first two cases carry a nextword
// payload without a decide result; the third carries another service's payload and must stop at
// the first check, leaving one record and not two.
TEST(ComposingClients, DecideRecordsAnswersThatAreNotDecideResults) {
  struct Case {
    const char* name;
    std::function<void(proto::Response&)> fill;
    std::string record;
  };
  const Case cases[] = {
      {"filter", [](proto::Response& r) { r.mutable_nextword()->mutable_filter(); },
       "[nextwordResetAll] expected a decide result"},
      {"no result", [](proto::Response& r) { r.mutable_nextword(); },
       "[nextwordResetAll] expected a decide result"},
      {"composing", [](proto::Response& r) { r.mutable_composing()->set_is_composing(true); },
       "[nextwordResetAll] expected a nextword payload, got composing { is_composing: true }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEntry entry([&c](const proto::Request& request) {
      proto::Response response;
      c.fill(response);
      return FakeEntry::answer_with(request, response);
    });
    log::ScopedCapture capture;
    nextword::reset_all(1, EngineSettings(), 1);
    // reset_all returns nothing, so the captured record is the only effect to compare.
    EXPECT_EQ(errors(capture), std::vector<std::string>{c.record});
  }
}

}  // namespace
}  // namespace hoana::desktop_core::engine::composing
