/*
 * Checks the bridge through its thin clients: request ids, the checks made on an answer, and the
 * settings snapshot. Most tests put a FakeEntry in the engine's place, let a client send a
 * request, then look at the bytes or message it saw and at the captured error records. The last
 * test uses the real engine. The id counter is shared by the whole process, so tests that depend
 * on an id store a value in it first.
 */
#include "desktop/core/engine/bridge.h"

#include <gtest/gtest.h>

#include <limits>

#include "desktop/core/engine/app_config.h"
#include "desktop/core/engine/composing.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/core/engine/phonetics.h"
#include "desktop/core/engine/tests/fake_entry.h"
#include "desktop/core/settings/engine_settings.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::engine {
namespace {

namespace proto = hoana::engine;
using settings::engine_settings::EngineSettings;
using settings::engine_settings::InputMode;
using testing::errors;
using testing::FakeEntry;

// A good answer for is_attaching_punctuation. No id is set on the response here; answer_with is
// given the request so that the answer can match it.
std::string bool_answer(const proto::Request& request) {
  proto::Response response;
  response.mutable_phonetics()->mutable_bool_result()->set_value(true);
  return FakeEntry::answer_with(request, response);
}

TEST(EngineBridge, FirstRequestOfAProcessCarriesIdOne) {
  // The counter holds the last id used, so storing 0 makes the next request 1 and the one after it
  // 2.
  bridge::LAST_REQUEST_ID.store(0);
  FakeEntry entry(bool_answer);
  EXPECT_TRUE(phonetics::is_attaching_punctuation(","));
  EXPECT_EQ(entry.last_request().id(), 1u);
  EXPECT_TRUE(phonetics::is_attaching_punctuation(","));
  EXPECT_EQ(entry.last_request().id(), 2u);
}

TEST(EngineBridge, IdWrapsToZeroWhichIsNotWrittenAndIsAccepted) {
  // The largest 32-bit value plus one wraps to 0, so this request goes out with id 0.
  bridge::LAST_REQUEST_ID.store(std::numeric_limits<std::uint32_t>::max());
  FakeEntry entry(bool_answer);
  log::ScopedCapture capture;
  EXPECT_TRUE(phonetics::is_attaching_punctuation(","));
  // Must stop the test on failure, because the next check reads the first byte of the first
  // request. That byte is the tag: (10 << 3) | 2 is 82, field 10 with length-delimited data. An id
  // or other field with a lower number would come before it.
  ASSERT_EQ(entry.seen().size(), 1u);
  // Only the payload (field 10) is on the wire: no id, no generation, no snapshot.
  EXPECT_EQ(static_cast<unsigned char>(entry.seen()[0][0]), (10u << 3) | 2u);
  EXPECT_EQ(entry.last_request().id(), 0u);
  // An id of 0 is a legal match when the request's own id is 0, so no mismatch may be recorded.
  EXPECT_TRUE(errors(capture).empty());
}

TEST(EngineBridge, EmptyAnswerIsAnIdMismatchWithZero) {
  bridge::LAST_REQUEST_ID.store(6);
  // Zero bytes are a valid protobuf message with every field at its default. Decoding therefore
  // succeeds, and it is the id check that fails: the stored 6 makes this request 7, while the
  // answer reads as 0.
  FakeEntry entry([](const proto::Request&) { return std::string(); });
  log::ScopedCapture capture;
  EXPECT_FALSE(phonetics::is_attaching_punctuation(","));
  EXPECT_EQ(
      errors(capture),
      std::vector<std::string>{"[isAttachingPunctuation] response id 0 does not match request 7"});
}

// Runs one client against four answers that decode and match the id but fail a later check. The
// client must give false and leave exactly one record, which shows that the bridge and the client
// do not both report the same failure.
TEST(EngineBridge, FailedChecksGiveNothingAndOneRecord) {
  struct Case {
    const char* name;
    std::function<std::string(const proto::Request&)> answer;
    std::string record;
  };
  const Case cases[] = {
      {"error with a payload",
       [](const proto::Request& request) {
         proto::Response response;
         // The bool below says true, yet the client must return false: an error code outranks a
         // payload that came with it.
         response.set_error(proto::ERROR_CODE_FAIL_IO);
         response.mutable_phonetics()->mutable_bool_result()->set_value(true);
         return FakeEntry::answer_with(request, response);
       },
       "[isAttachingPunctuation] engine returned FailIo"},
      {"unnamed error code",
       [](const proto::Request& request) {
         proto::Response response;
         // Protobuf enums of this kind can carry a number with no named value, so the cast is
         // needed to build one. The record is expected to fall back to FailInternal.
         response.set_error(static_cast<proto::ErrorCode>(9));
         return FakeEntry::answer_with(request, response);
       },
       "[isAttachingPunctuation] engine returned FailInternal"},
      {"no payload",
       [](const proto::Request& request) {
         return FakeEntry::answer_with(request, proto::Response());
       },
       "[isAttachingPunctuation] response carried no payload"},
      {"another service's payload",
       [](const proto::Request& request) {
         proto::Response response;
         // This answer passes the bridge's own checks and is turned down by phonetics_response,
         // whose record includes the debug text of the payload it got.
         response.mutable_lexicon()->mutable_is_hanji_result()->set_is_hanji(true);
         return FakeEntry::answer_with(request, response);
       },
       "[isAttachingPunctuation] expected a phonetics payload, got lexicon { is_hanji_result { "
       "is_hanji: true } }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEntry entry(c.answer);
    // A new capture for each case keeps the records of one case out of the comparison of the next.
    log::ScopedCapture capture;
    EXPECT_FALSE(phonetics::is_attaching_punctuation(","));
    EXPECT_EQ(errors(capture), std::vector<std::string>{c.record});
  }
}

TEST(EngineBridge, UndecodableAnswerNamesTheDecodeFailure) {
  // Each 0xff byte has the varint continuation bit set, so the first tag has no end within the
  // three bytes and parsing fails.
  FakeEntry entry([](const proto::Request&) { return std::string("\xff\xff\xff", 3); });
  log::ScopedCapture capture;
  EXPECT_FALSE(lexicon::is_hanji("台"));
  const auto records = errors(capture);
  ASSERT_EQ(records.size(), 1u);
  // Only the start is compared, leaving the decoder's own wording free to differ. The whole record
  // is printed if the check fails.
  EXPECT_TRUE(records[0].starts_with("[isHanji] response decode failed: ")) << records[0];
}

TEST(EngineBridge, ServiceRequestsCarryNoSnapshotAndGenerationZero) {
  // One fake serves both calls and picks the payload by the service asked for. The results are
  // empty but present, which is enough for the clients; the test looks at the requests, not at the
  // returned values.
  FakeEntry entry([](const proto::Request& request) {
    proto::Response response;
    if (request.has_lexicon()) {
      response.mutable_lexicon()->mutable_is_hanji_result();
    } else {
      response.mutable_phonetics()->mutable_string_result();
    }
    return FakeEntry::answer_with(request, response);
  });
  lexicon::is_hanji("台");
  auto request = entry.last_request();
  EXPECT_TRUE(request.has_lexicon());
  EXPECT_FALSE(request.has_config_snapshot());
  EXPECT_EQ(request.generation(), 0u);
  phonetics::tl_to_poj("tsit");
  request = entry.last_request();
  EXPECT_TRUE(request.has_phonetics());
  EXPECT_FALSE(request.has_config_snapshot());
  EXPECT_EQ(request.generation(), 0u);
}

// Sends the same append in two modes and compares the snapshots. The generation is the caller's 5,
// unlike the fixed 0 of the phonetics and lexicon clients.
TEST(EngineBridge, ComposingAppendCarriesTheSnapshotOfItsMode) {
  FakeEntry entry([](const proto::Request& request) {
    proto::Response response;
    response.mutable_composing();
    return FakeEntry::answer_with(request, response);
  });
  EngineSettings settings;
  settings.input_mode = InputMode::Poj;
  ASSERT_TRUE(composing::append("a", settings, 5));
  auto request = entry.last_request();
  EXPECT_EQ(request.generation(), 5u);
  EXPECT_EQ(request.config_snapshot().input_mode(), "poj");
  // Presence is what counts: outside Tps the conversion message is left out altogether, not sent
  // with empty toggles.
  EXPECT_FALSE(request.config_snapshot().has_hanji_conversion());

  settings.input_mode = InputMode::Tps;
  // Changing one source from the test's starting settings shows that the toggles come from this
  // settings object.
  settings.dictionary_sources.sitbut = true;
  ASSERT_TRUE(composing::append("a", settings, 5));
  request = entry.last_request();
  EXPECT_EQ(request.config_snapshot().input_mode(), "tps");
  ASSERT_TRUE(request.config_snapshot().has_hanji_conversion());
  // Protobuf messages have no equality operator, so the serialized bytes are compared.
  EXPECT_EQ(request.config_snapshot().hanji_conversion().toggles().SerializeAsString(),
            settings.dictionary_sources.to_toggles().SerializeAsString());
}

// Each row changes mode, display and separator together, so a mapping that is fixed or swapped
// fails in at least one row.
TEST(EngineBridge, AppConfigInTheThreeModes) {
  using settings::engine_settings::CandidateDisplayChoice;
  using settings::engine_settings::SyllableSeparatorChoice;
  struct Case {
    InputMode mode;
    CandidateDisplayChoice display;
    SyllableSeparatorChoice separator;
    const char* text;
    proto::CandidateDisplayMode wire_display;
    proto::SyllableSeparator wire_separator;
    bool conversion;
  };
  const Case cases[] = {
      {InputMode::TaiLo, CandidateDisplayChoice::SideBySide, SyllableSeparatorChoice::Hyphen, "tl",
       proto::CANDIDATE_DISPLAY_MODE_SIDE_BY_SIDE, proto::SYLLABLE_SEPARATOR_HYPHEN, false},
      {InputMode::Poj, CandidateDisplayChoice::RomanOnly, SyllableSeparatorChoice::Space, "poj",
       proto::CANDIDATE_DISPLAY_MODE_ROMAN_ONLY, proto::SYLLABLE_SEPARATOR_SPACE, false},
      {InputMode::Tps, CandidateDisplayChoice::Combined, SyllableSeparatorChoice::None, "tps",
       proto::CANDIDATE_DISPLAY_MODE_COMBINED, proto::SYLLABLE_SEPARATOR_NONE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EngineSettings settings;
    settings.input_mode = c.mode;
    settings.candidate_display = c.display;
    settings.syllable_separator = c.separator;
    // True for TaiLo and Tps and false for Poj, so both values of the switch are covered.
    settings.hanji_first = c.mode != InputMode::Poj;
    // True for TaiLo only. The wire field has the opposite sense: TaiLo must give
    // force_lowercase_nasal_marker false, and the other two modes true.
    settings.nasal_marker_uppercase = c.mode == InputMode::TaiLo;
    const auto config = bridge::app_config(settings);
    EXPECT_EQ(config.input_mode(), c.text);
    // The next four values are not set by the test and must be the same in all three modes.
    EXPECT_TRUE(config.oo_doubletap_enabled());
    EXPECT_TRUE(config.nn_doubletap_enabled());
    EXPECT_TRUE(config.tps_or_maps_to_er());
    EXPECT_FALSE(config.output_both_scripts());
    EXPECT_EQ(config.is_hanji_first(), settings.hanji_first);
    EXPECT_EQ(config.force_lowercase_nasal_marker(), !settings.nasal_marker_uppercase);
    EXPECT_EQ(config.candidate_display_mode(), c.wire_display);
    EXPECT_EQ(config.syllable_separator(), c.wire_separator);
    EXPECT_EQ(config.has_hanji_conversion(), c.conversion);
  }
}

// No FakeEntry is made here, so the request reaches the real engine. The converted text is not
// checked, only that there is one and that no error was recorded.
TEST(EngineBridge, RealEntryAnswersAPhoneticsRequest) {
  log::ScopedCapture capture;
  EXPECT_TRUE(phonetics::tl_to_poj("tsit").has_value());
  EXPECT_TRUE(errors(capture).empty());
}

}  // namespace
}  // namespace hoana::desktop_core::engine
