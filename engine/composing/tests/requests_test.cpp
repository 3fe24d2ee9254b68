/*
 * Checks the step from protobuf requests to the engine's intents, and the read-only query that
 * answers candidate fetches. Requests are mostly written in text form and parsed by a helper, then
 * decoded and compared with the variant alternative or the fields expected. Where a raw enum
 * number matters, the message is filled in directly instead. The last test runs query() on a
 * composing engine and on an idle one.
 */
#include "engine/composing/requests.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "protos/common.pb.h"
#include "protos/composing.pb.h"
#include "protos/text_format.h"

namespace hoana::composing::requests {
namespace {

namespace intent = api::intent;

// A parse failure is reported with the text but does not stop the test, which goes on with
// whatever was read.
engine::ComposingRequest request(const char* text) {
  engine::ComposingRequest r;
  EXPECT_TRUE(protos::parse_text(text, &r).has_value()) << text;
  return r;
}

// The index pins the order of the alternatives in the intent variant, so reordering them fails
// here even when decoding still works. Row n of the table expects index n, which is why the
// payload checks after the loop can pick rows 0, 1 and 12 by number.
TEST(DecodeIntent, EveryMethodBecomesItsIntent) {
  struct Case {
    const char* request;
    std::size_t index;  // of the variant
  };
  const Case cases[] = {
      {"start { text: \"a\" }", 0},
      {"append { char: \"b\" }", 1},
      {"append_hyphen { }", 2},
      {"replace_last { replacement: \"c\" }", 3},
      {"delete_backward { }", 4},
      {"commit_raw { }", 5},
      {"commit_preedit_then_insert_external { text: \",\" }", 6},
      {"reset { }", 7},
      {"fetch_at_pos { }", 8},
      {"commit_continuous { }", 9},
      {"commit_prediction { }", 10},
      {"telex_key { key: \"v\" }", 11},
      {"tps_key { key: \"ㄅ\" }", 12},
      {"move_caret { }", 13},
      {"commit_as_shown { }", 14},
      {"commit_as_typed { }", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const auto decoded = decode_intent(request(c.request));
    // Must come before the dereference below, which needs a decoded intent.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->index(), c.index);
  }
  EXPECT_EQ(std::get<intent::Start>(*decode_intent(request(cases[0].request))).text, "a");
  EXPECT_EQ(std::get<intent::Append>(*decode_intent(request(cases[1].request))).ch, "b");
  EXPECT_EQ(std::get<intent::TpsKey>(*decode_intent(request(cases[12].request))).key, "ㄅ");
}

// A request with no method set is an error value rather than a default intent, and its description
// is compared word for word.
TEST(DecodeIntent, AMissingMethodIsTheServicesError) {
  const auto decoded = decode_intent(engine::ComposingRequest());
  ASSERT_FALSE(decoded.has_value());
  EXPECT_EQ(describe(decoded.error()), "composing request missing method");
}

// 0 and 7 lie outside the named values and decode to none instead of to some default direction or
// script. The other numbers serve both enums: 1 is Left for a caret move and Lead for a commit.
TEST(DecodeIntent, DirectionsAndScriptsOutsideTheirValuesAreNone) {
  struct Case {
    int value;
    std::optional<api::CaretDirection> direction;
    std::optional<api::CommitScript> script;
  };
  const Case cases[] = {
      {0, std::nullopt, std::nullopt},
      {1, api::CaretDirection::Left, api::CommitScript::Lead},
      {2, api::CaretDirection::Right, api::CommitScript::Other},
      {3, api::CaretDirection::Start, api::CommitScript::Hanji},
      {4, api::CaretDirection::End, api::CommitScript::Roman},
      {7, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    engine::ComposingRequest move;
    // The cast lets a number without a name, such as 7, into the message as a client could send
    // it.
    move.mutable_move_caret()->set_direction(static_cast<engine::CaretDirectionCode>(c.value));
    EXPECT_EQ(std::get<intent::MoveCaret>(*decode_intent(move)).direction, c.direction);
    engine::ComposingRequest pick;
    pick.mutable_commit_continuous()->set_script(static_cast<engine::CommitScriptCode>(c.value));
    EXPECT_EQ(std::get<intent::CommitContinuous>(*decode_intent(pick)).script, c.script);
    engine::ComposingRequest prediction;
    prediction.mutable_commit_prediction()->set_script(
        static_cast<engine::CommitScriptCode>(c.value));
    EXPECT_EQ(std::get<intent::CommitPrediction>(*decode_intent(prediction)).script, c.script);
  }
}

// A syllable count too large for the field is held at its maximum, so 300 becomes 255 rather than
// wrapping round to 44. Hanji keeps the difference between absent, which is none, and present but
// empty, which is "".
TEST(DecodeIntent, CandidateCommitsKeepTheirFields) {
  const auto decoded = decode_intent(
      request("commit_continuous { consumed_bytes: 5 syllable_count: 300 canonical_text: \"tsia̍h\" "
              "association_tl: \"tsiah8\" roman: \"tsia̍h\" }"));
  const auto& pick = std::get<intent::CommitContinuous>(*decoded);
  EXPECT_EQ(pick.consumed_bytes, 5u);
  EXPECT_EQ(pick.syllable_count, 255);
  EXPECT_EQ(pick.canonical_text, "tsia̍h");
  EXPECT_EQ(pick.association_tl, "tsiah8");
  EXPECT_EQ(pick.hanji, std::nullopt);
  const auto with_hanji =
      decode_intent(request("commit_continuous { hanji: \"\" syllable_count: 2 }"));
  EXPECT_EQ(std::get<intent::CommitContinuous>(*with_hanji).hanji, "");
  EXPECT_EQ(std::get<intent::CommitContinuous>(*with_hanji).syllable_count, 2);
}

// Without a toggles message every source bit is set. Once the message is there, even with one
// toggle on, the mask is built from it: with kautian on, bit 0 is set and the mask is no longer
// full.
TEST(DecodeIntent, CandidateQueriesReadTheirSourcesFromTheToggles) {
  const auto all = std::get<intent::FetchAtPos>(*decode_intent(
      request("fetch_at_pos { now_ms: 42 literal_roman_candidate_disabled: true }")));
  EXPECT_EQ(all.now_ms, 42u);
  EXPECT_EQ(all.enabled_sources_bitmask, 0xFFFFFFFFu);
  EXPECT_TRUE(all.literal_roman_candidate_disabled);
  const auto some = std::get<intent::FetchAtPos>(
      *decode_intent(request("fetch_at_pos { toggles { kautian: true } }")));
  EXPECT_NE(some.enabled_sources_bitmask, 0xFFFFFFFFu);
  EXPECT_NE(some.enabled_sources_bitmask & 1u, 0u);
}

TEST(Query, AnswersOnlyCandidateQueries) {
  const api::Engine engine(api::EngineState{"a", {}, std::nullopt, 1});
  try {
    query(intent::Reset{}, engine, engine::AppConfig());
    // Reached only if query() returned instead of throwing.
    ADD_FAILURE() << "a mutating intent was answered";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "internal error: entered unreachable code: query() called with mutating intent "
                 "Reset");
  }
  // Idle: the preedit alone, no list.
  EXPECT_FALSE(query(intent::FetchAtPos{}, api::Engine(), engine::AppConfig()).has_continuous());
}

}  // namespace
}  // namespace hoana::composing::requests
