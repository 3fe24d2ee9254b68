/*
 * Sends protobuf requests through requests::handle and checks the kind of result, its contents and
 * what gets logged. The helpers unwrap a response and confirm which result it holds before reading
 * it. Several tests reuse one request object: selecting another method replaces the previous one,
 * while touching the same method again keeps the fields already set. The logging tests open a
 * capture before the call, so that the records made during it can be counted.
 */
#include "engine/phonetics/requests.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/log.h"

namespace hoana::phonetics {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure the
// caller gets an empty response, so it can go on without reading a missing value.
engine::PhoneticsResponse answer(const engine::PhoneticsRequest& request) {
  auto response = requests::handle(request);
  EXPECT_TRUE(response.has_value());
  return response.value_or(engine::PhoneticsResponse{});
}

std::string string_answer(const engine::PhoneticsRequest& request) {
  const auto response = answer(request);
  // An unset protobuf message reads as its defaults, so without this check a wrong kind of result
  // would look like "" and satisfy the cases that expect an empty string.
  EXPECT_TRUE(response.has_string_result());
  return response.string_result().output();
}

bool bool_answer(const engine::PhoneticsRequest& request) {
  const auto response = answer(request);
  // Guards the cases that expect false in the same way, since false is what an unset result reads
  // as.
  EXPECT_TRUE(response.has_bool_result());
  return response.bool_result().value();
}

TEST(PhoneticsRequestsTest, StringMethods) {
  engine::PhoneticsRequest request;
  request.mutable_tl_to_poj()->set_input("Tsi\u00E2nn-h\u00F3");
  EXPECT_EQ(string_answer(request), "Chi\u00E2\u207F-h\u00F3");

  request.mutable_tl_display_to_tps()->set_text("h\u00F4r");
  request.mutable_tl_display_to_tps()->set_or_maps_to_er(true);
  EXPECT_EQ(string_answer(request), "ㄏㄜ\u02CA");
  // The text set before is still hôr, so only the flag changes: the vowel moves from ㄜ to ㄛ and
  // the tone mark stays.
  request.mutable_tl_display_to_tps()->set_or_maps_to_er(false);
  EXPECT_EQ(string_answer(request), "ㄏㄛ\u02CA");

  struct Case {
    std::string reading;
    std::string expected;
  };
  // The digit form is lower case with ⁿ written nn and o͘ written oo, but it keeps the
  // romanisation: chiâⁿ gives chiann5, not tsiann5. A decomposed mark counts like a composed one,
  // so HO plus a circumflex gives ho5.
  const Case cases[] = {
      {"tsi\u00E2nn-h\u00E2", "tsiann5-ha5"},
      {"tsiann1-kok4", "tsiann-kok"},  // tones 1 and 4 take no digit
      {"Tsi\u00E2nn", "tsiann5"},
      {"HO\u0302", "ho5"},
      {"a--ah", "a--ah"},  // empty pieces stay empty
      {"chi\u00E2\u207F", "chiann5"},
      {"h\u00F3\u0358", "hoo2"},
      {"ho2", "ho2"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    request.mutable_external_lookup_digit_form()->set_reading(c.reading);
    EXPECT_EQ(string_answer(request), c.expected);
  }
}

TEST(PhoneticsRequestsTest, OneCharacterTests) {
  engine::PhoneticsRequest request;
  struct Case {
    std::string text;
    bool expected;
  };
  // The whole text must be exactly one tone mark, so a doubled mark, a mark with a letter after it
  // and the empty text all fail. The spacing dot U+02D9 counts, the combining dot U+0307 does not.
  const Case tone_marks[] = {
      {"\u02CA", true},   {"\u02D9", true}, {"\u0307", false}, {"\u02CA\u02CA", false},
      {"\u02CAa", false}, {"", false},      {"a", false},
  };
  for (const Case& c : tone_marks) {
    SCOPED_TRACE(c.text);
    // Protobuf adds the trailing underscore because the field is called char, a C++ keyword.
    request.mutable_is_tps_tone_mark()->set_char_(c.text);
    EXPECT_EQ(bool_answer(request), c.expected);
  }
  // Commas, full stops and exclamation marks attach to the text before them; opening brackets do
  // not. Again one character is the limit.
  const Case punctuation[] = {
      {"\uFF0C", true}, {"\uFF0C\uFF0C", false}, {"\u300C", false}, {"", false},
      {"!", true},      {"\u3002", true},        {"(", false},      {"a", false},
  };
  for (const Case& c : punctuation) {
    SCOPED_TRACE(c.text);
    request.mutable_is_attaching_punctuation()->set_text(c.text);
    EXPECT_EQ(bool_answer(request), c.expected);
  }
}

TEST(PhoneticsRequestsTest, TpsInputAdjustAlwaysSendsReplaceLast) {
  engine::PhoneticsRequest request;
  request.mutable_tps_input_adjust()->set_incoming("\u02CA");
  // A tone mark typed after ㄫ makes that symbol a syllable of its own, so the answer replaces it
  // with ㆭ and passes the mark on unchanged.
  request.mutable_tps_input_adjust()->set_raw_input("ㄫ");
  auto response = answer(request);
  ASSERT_TRUE(response.has_tps_adjust_result());
  EXPECT_EQ(response.tps_adjust_result().adjusted(), "\u02CA");
  ASSERT_TRUE(response.tps_adjust_result().has_replace_last());
  EXPECT_TRUE(response.tps_adjust_result().replace_last().present());
  EXPECT_EQ(response.tps_adjust_result().replace_last().output(), "ㆭ");

  // With nothing typed yet there is no last symbol to replace, so the replacement is sent with
  // present false and no output.
  request.mutable_tps_input_adjust()->set_incoming("ㄍ");
  request.mutable_tps_input_adjust()->set_raw_input("");
  response = answer(request);
  EXPECT_EQ(response.tps_adjust_result().adjusted(), "ㄍ");
  ASSERT_TRUE(response.tps_adjust_result().has_replace_last());
  EXPECT_FALSE(response.tps_adjust_result().replace_last().present());
  EXPECT_EQ(response.tps_adjust_result().replace_last().output(), "");
  // Present but empty is still written: key 12, length 00.
  EXPECT_NE(response.tps_adjust_result().SerializeAsString().find(std::string("\x12\x00", 2)),
            std::string::npos);
}

TEST(PhoneticsRequestsTest, ToneVariationsAreLogged) {
  log::ScopedCapture capture;
  engine::PhoneticsRequest request;
  // The method has no fields to set here; the call alone selects it.
  request.mutable_get_tone_variations();
  const auto response = answer(request);
  ASSERT_TRUE(response.has_tone_variations_result());
  const auto& result = response.tone_variations_result();
  EXPECT_EQ(result.tl_variations().size(), 20u);
  ASSERT_TRUE(result.poj_variations().contains("o\u0358"));
  EXPECT_EQ(result.poj_variations().at("o\u0358").variations(0), "\u00F3\u0358");
  ASSERT_TRUE(result.tl_variations().contains("a"));
  // Index 6 is the seventh and last variant of a, tone 9.
  EXPECT_EQ(result.tl_variations().at("a").variations(6), "a\u030B");
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].target, "phonetics::tone_variations");
  // The logged count is text and has to agree with the size of the Tâi-lô map checked above.
  EXPECT_EQ(*capture.records()[0].field("tl"), "20");
}

// A request with no method chosen gives an error value instead of an empty response, and leaves
// exactly one warning in the log.
TEST(PhoneticsRequestsTest, MissingMethodIsTheOnlyError) {
  log::ScopedCapture capture;
  const auto response = requests::handle(engine::PhoneticsRequest{});
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error(), api::PhoneticsError::UnsupportedOp);
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].level, log::Level::Warn);
  EXPECT_EQ(capture.records()[0].target, "phonetics::requests");
}

}  // namespace
}  // namespace hoana::phonetics
