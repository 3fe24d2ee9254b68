// Wire bytes of the cases the protocol spells out, in both directions.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "protos/envelope.pb.h"
#include "protos/prototypes.h"
#include "protos/schema_pool.h"
#include "protos/text_format.h"

namespace hoana::protos {
namespace {

using google::protobuf::Message;
using google::protobuf::MessageLite;
using google::protobuf::util::MessageDifferencer;

// Gives uppercase pairs with one space between them and none at the ends, so results compare with
// the tables as strings. The unsigned loop variable matters: with a signed char, FF >> 4 would be
// -1 and index outside digits.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Reads two digits at a time and skips spaces, so "5A 02" gives the bytes 5A and 02. Digits must
// come in pairs: a pair split by a space, or a single last digit, would be read as a wrong value.
std::string unhex(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    i += 2;
  }
  return out;
}

// A message of the generated class, which is what the programs encode and decode with.
std::unique_ptr<MessageLite> new_message(std::string_view type) {
  // The tables name types without their package, which is put in front here.
  const auto* prototype = generated_prototype("hoana.engine." + std::string(type));
  if (prototype == nullptr) return nullptr;
  return std::unique_ptr<MessageLite>(prototype->New());
}

// The fields the schema knows, with the unknown ones dropped.
std::unique_ptr<Message> known_fields(const MessageLite& m) {
  auto fields = to_dynamic(m);
  // to_dynamic keeps unknown fields and the differencer compares them. Without this step the
  // Request bytes "08 01 10 05 20 03" would differ from "id: 1 generation: 3" over field 2.
  if (fields) fields->DiscardUnknownFields();
  return fields;
}

// Records a failure and returns nullptr on a bad type or text. ADD_FAILURE is used because gtest's
// fatal assertions need a function returning void; callers stop on the null with ASSERT_NE.
std::unique_ptr<MessageLite> from_text(std::string_view type, std::string_view text) {
  auto m = new_message(type);
  if (m == nullptr) {
    ADD_FAILURE() << "no message " << type;
    return nullptr;
  }
  auto parsed = parse_text(text, m.get());
  if (!parsed) {
    ADD_FAILURE() << parsed.error();
    return nullptr;
  }
  return m;
}

struct Golden {
  const char* type;
  const char* text;
  // Compared as a string with the output of hex(), so the spelling must match it: uppercase, one
  // space between bytes.
  const char* bytes;
};

// Each message encodes to exactly these bytes, and the bytes decode to exactly this message.
const Golden kGolden[] = {
    {"Request", "", ""},
    {"Response", "", ""},
    {"Request", "id: 7 composing { delete_backward {} }", "08 07 5A 02 72 00"},
    {"Request",
     R"(id: 3
        config_snapshot { input_mode: "tl" oo_doubletap_enabled: true nn_doubletap_enabled: true
                          candidate_display_mode: CANDIDATE_DISPLAY_MODE_SIDE_BY_SIDE
                          tps_or_maps_to_er: true syllable_separator: SYLLABLE_SEPARATOR_HYPHEN }
        generation: 2
        composing { append { char: "a" } })",
     "08 03 1A 0E 12 02 74 6C 18 01 20 01 48 01 60 01 70 01 20 02 5A 05 5A 03 0A 01 61"},
    {"Request", "config_snapshot {}", "1A 00"},
    {"Request", "id: 0 generation: 0", ""},
    {"Response", "error: ERROR_CODE_FAIL_INVARIANT", "10 04"},
    {"Response", "error: -1", "10 FF FF FF FF FF FF FF FF FF 01"},
    {"Response", "id: 9 error: ERROR_CODE_FAIL_PARSE lexicon { is_hanji_result {} }",
     "08 09 10 01 62 03 8A 01 00"},
    {"DictionarySourceToggles", "dev: true", "70 01"},
    {"DictionarySourceToggles", "kautian_subcollections {}", "6A 00"},
    {"AppConfig", "hanji_conversion {}", "6A 00"},
    // Packed repeated enum: one key, the run's length, then the numbers.
    {"HoanaWord", "id: 5 sources: DICT_SOURCE_KAUTIAN sources: DICT_SOURCE_CUSTOM",
     "08 05 32 02 01 0D"},
    {"HoanaWord", R"(hanji: "")", "1A 00"},
    {"DictionaryFiltersResponse", "enabled_source_codes: DICT_SOURCE_DEV", "1A 01 0C"},
    {"CommitContinuous", R"(hanji: "")", "32 00"},
    {"CandidateMessage", R"(hanji: "")", "4A 00"},
    {"CommitPrediction", R"(hanji: "")", ""},
    {"FetchAtPos", "toggles {}", "4A 00"},
    {"WordSelected", "input {}", "2A 00"},
    {"NextWordRequest", "reset_all { input { now_ms: 1000 } }", "72 05 0A 03 08 E8 07"},
    {"NextWordRequest", "set_predictions_visible {}", "82 01 00"},
    {"NextWordRequest", "set_predictions_visible { visible: true }", "82 01 02 08 01"},
    {"FilterPredictions", "limit: -1", "20 FF FF FF FF FF FF FF FF FF 01"},
    {"NextWordResponse", "decide {}", "0A 00"},
    {"EnginePrediction", "score: 0", ""},
    {"PhoneticsRequest", "get_tone_variations {}", "92 01 00"},
    {"PhoneticsRequest", "tl_display_to_tps {}", "8A 02 00"},
    {"PhoneticsResponse", "tone_variations_result {}", "72 00"},
    {"TpsAdjustResult", "replace_last {}", "12 00"},
    {"ToneVariationList", R"(variations: "")", "0A 00"},
    {"CaseRequest", R"(transform_input_case { text: "a" letter_case: LETTER_CASE_UPPERCASED })",
     "A2 01 05 0A 01 61 10 02"},
    {"UserDataResponse", "opened {}", "0A 00"},
    {"UserDataResponse", "usage_recorded {}", "1A 00"},
    {"UserDataResponse", "reset {}", "12 00"},
    {"SaveCustomEntry", R"(id: "")", "0A 00"},
    {"LearningRecord",
     R"(kind: LEARNING_RECORD_KIND_LEARNED_PHRASE id: 2 text: "x" tl: "y" count: 3
        last_used_ms: 4 can_add_to_custom_dictionary: true)",
     "08 01 10 02 1A 01 78 22 01 79 38 03 40 04 48 01"},
};

// Encodes the text and compares bytes, then decodes the bytes and compares messages. In "08 07 5A
// 02 72 00", 08 is field 1 as a varint with the value 7, 5A is field 11 with a length of 2, and
// inside it 72 is field 14 with length 0. An empty message that is set is thus still written,
// while an id of zero leaves no bytes.
TEST(Wire, GoldenBytesBothWays) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(std::string(g.type) + " { " + g.text + " }");
    auto m = from_text(g.type, g.text);
    ASSERT_NE(m, nullptr);
    // A negative enum number is sign-extended to 64 bits, so -1 takes ten bytes, nine FF and then
    // 01. The now_ms of 1000 becomes E8 07: 104 with the continuation bit set, then 7, as 7 * 128
    // + 104 = 1000.
    EXPECT_EQ(hex(m->SerializeAsString()), g.bytes);
    EXPECT_EQ(m->ByteSizeLong(), unhex(g.bytes).size());
    auto decoded = new_message(g.type);
    ASSERT_TRUE(decoded->ParseFromString(unhex(g.bytes)));
    // Presence has to survive as well as values: an empty hanji is written as 32 00 in
    // CommitContinuous, but leaves no bytes in CommitPrediction.
    EXPECT_TRUE(same_message(*m, *decoded)) << to_text(*decoded, true);
  }
}

struct Decode {
  const char* type;
  const char* bytes;
  const char* text;  // the known content after decoding
};

// Inputs a sender of ours never writes, with the message they decode to.
const Decode kDecode[] = {
    // A later member of a oneof replaces the earlier one.
    {"Request", "5A 00 52 00", "phonetics {}"},
    {"ComposingRequest", "72 00 CA 02 02 08 04",
     "move_caret { direction: CARET_DIRECTION_CODE_END }"},
    {"Effect", "4A 00 0A 00", "update_preedit {}"},
    {"NextWordRequest", "72 00 5A 00", "backspace {}"},
    {"LexiconResponse", "5A 00 8A 01 02 08 01", "is_hanji_result { is_hanji: true }"},
    // The same member twice merges, the later scalar winning.
    {"ComposingRequest", "CA 02 02 08 01 CA 02 02 08 02",
     "move_caret { direction: CARET_DIRECTION_CODE_RIGHT }"},
    // Request field 2, whatever its wire type, and unused oneof numbers carry nothing.
    {"Request", "08 01 10 05 20 03", "id: 1 generation: 3"},
    {"Request", "08 01 12 01 41 20 03", "id: 1 generation: 3"},
    {"Request", "08 01 15 01 02 03 04 20 03", "id: 1 generation: 3"},
    {"ComposingRequest", "7A 00", ""},
    {"ComposingRequest", "8A 02 00", ""},
    {"NextWordRequest", "8A 01 00 92 01 00 9A 01 00 AA 01 00", ""},
    {"NextWordEffect", "1A 00 22 00", ""},
    {"LexiconRequest", "62 00", ""},
    // Repeated enums are accepted one value per field as well as packed.
    {"HoanaWord", "30 01 30 0D", "sources: DICT_SOURCE_KAUTIAN sources: DICT_SOURCE_CUSTOM"},
    // Two map entries with one key keep the later value; an empty entry is key "" with no value.
    {"ToneVariationsResult", "0A 08 0A 01 61 12 03 0A 01 78 0A 08 0A 01 61 12 03 0A 01 79",
     R"(poj_variations { key: "a" value { variations: "y" } })"},
    {"ToneVariationsResult", "12 00", R"(tl_variations { key: "" value {} })"},
    // Repeated messages append, in order, even when equal.
    {"ComposingResponse", "12 02 32 00 12 02 32 00",
     "effect { refresh_candidates {} } effect { refresh_candidates {} }"},
};

// In "5A 00 52 00" field 11 is set first and field 10 then replaces it, as both belong to one
// oneof, so phonetics alone remains. In the first map case both entries have the key "a" (0A 01
// 61), with the values "x" (78) and "y" (79), and the later one is kept.
TEST(Wire, DecodesToKnownContent) {
  for (const Decode& c : kDecode) {
    SCOPED_TRACE(std::string(c.type) + " " + c.bytes);
    auto decoded = new_message(c.type);
    ASSERT_TRUE(decoded->ParseFromString(unhex(c.bytes)));
    auto expected = from_text(c.type, c.text);
    ASSERT_NE(expected, nullptr);
    EXPECT_TRUE(MessageDifferencer::Equals(*known_fields(*expected), *known_fields(*decoded)))
        << to_text(*decoded, true);
  }
}

// Reuses Decode with its text left empty, since a failed decode has nothing to compare. In "5A 05
// 52 00" the length promises five bytes and two follow; a varint may take ten bytes at most, so
// eleven fail.
TEST(Wire, InvalidInputFailsTheDecode) {
  const Decode kBad[] = {
      {"Request", "08", ""},                                   // varint cut off
      {"Request", "5A 05 52 00", ""},                          // length beyond the input
      {"Request", "5A 05 52 03 0A 01 FF", ""},                 // invalid UTF-8 in Start.text
      {"Request", "08 FF FF FF FF FF FF FF FF FF FF 01", ""},  // varint of eleven bytes
      {"Request", "00 01", ""},                                // field number 0
      {"Request", "0F", ""},                                   // wire type 7
  };
  for (const Decode& c : kBad) {
    SCOPED_TRACE(c.bytes);
    // The rows' type is not read: a row naming another type would still be parsed as a Request.
    engine::Request request;
    EXPECT_FALSE(request.ParseFromString(unhex(c.bytes)));
  }
}

// One row per oneof: the key bytes of its members in declaration order. Each member, set empty,
// is written as its key and a zero length, so this pins every member's number and order.
struct OneofKeys {
  const char* type;
  const char* oneof;
  // A key is number * 8 + 2, written as a varint: field 10 gives 82, which is 52 in hex, and field
  // 16 gives 130, which no longer fits in seven bits and is written 82 01.
  std::vector<const char*> keys;
};

const OneofKeys kOneofKeys[] = {
    {"Request", "payload", {"52", "5A", "62", "6A", "72", "7A"}},
    {"Response", "payload", {"52", "5A", "62", "6A", "72", "7A"}},
    {"ComposingRequest",
     "method",
     {"52", "5A", "62", "6A", "72", "82 01", "92 01", "9A 01", "FA 01", "82 02", "92 02", "C2 02",
      "CA 02", "D2 02", "DA 02", "E2 02"}},
    {"Effect", "kind", {"0A", "12", "1A", "2A", "32", "3A", "42", "4A", "52"}},
    {"NextWordRequest", "method", {"52", "5A", "62", "6A", "72", "7A", "82 01", "A2 01", "B2 01"}},
    {"NextWordResponse", "result", {"0A", "12"}},
    {"NextWordEffect", "kind", {"0A", "12", "2A", "32"}},
    {"PhoneticsRequest", "method", {"6A", "92 01", "8A 02", "92 02", "9A 02", "C2 02", "CA 02"}},
    {"PhoneticsResponse", "result", {"52", "6A", "72", "7A"}},
    {"CaseRequest", "method", {"52", "5A", "62", "A2 01"}},
    {"CaseResponse", "result", {"52"}},
    {"LexiconRequest", "method", {"5A", "6A", "72", "8A 01", "92 01"}},
    {"LexiconResponse", "result", {"5A", "6A", "72", "8A 01", "92 01"}},
    {"UserDataRequest",
     "method",
     {"0A", "12", "1A", "22", "2A", "32", "3A", "42", "4A", "52", "5A", "62", "6A", "72", "7A"}},
    {"UserDataResponse",
     "result",
     {"0A", "12", "1A", "22", "2A", "32", "3A", "42", "4A", "52", "5A", "62", "6A", "72", "7A"}},
};

// The member is set on a dynamic message, because a lite class cannot be addressed by field
// descriptor, and then carried into the generated class, whose encoding is the one checked.
TEST(Wire, OneofMemberKeys) {
  for (const OneofKeys& row : kOneofKeys) {
    auto prototype = new_dynamic("hoana.engine." + std::string(row.type));
    ASSERT_NE(prototype, nullptr) << row.type;
    const auto* oneof = prototype->GetDescriptor()->FindOneofByName(row.oneof);
    ASSERT_NE(oneof, nullptr) << row.type;
    // The loop below indexes keys by member, so a size mismatch has to end the test here. A member
    // added to one of these oneofs needs a key in its row.
    ASSERT_EQ(static_cast<size_t>(oneof->field_count()), row.keys.size()) << row.type;
    for (int i = 0; i < oneof->field_count(); ++i) {
      SCOPED_TRACE(std::string(row.type) + "." + oneof->field(i)->name());
      auto member = new_dynamic("hoana.engine." + std::string(row.type));
      // MutableMessage marks the member as present without setting anything in it, which makes its
      // length zero. It works on message fields alone, so a scalar member in one of these oneofs
      // would break the test.
      member->GetReflection()->MutableMessage(member.get(), oneof->field(i));
      auto m = new_message(row.type);
      ASSERT_TRUE(from_dynamic(*member, m.get()));
      EXPECT_EQ(hex(m->SerializeAsString()), std::string(row.keys[i]) + " 00");
    }
  }
}

TEST(Wire, UnknownEnumNumbersAreKept) {
  // Here the third column of Golden is not hex but a piece of text that the decoded message must
  // print.
  const Golden kOpen[] = {
      {"Response", "error: -1", "error: -1"},
      {"MoveCaret", "direction: 9", "direction: 9"},
      {"RawNextWordPrediction", "source: 7", "source: 7"},
      {"TransformInputCase", "letter_case: 9", "letter_case: 9"},
      {"SearchWithSourcesRequest", "input_mode: 7", "input_mode: 7"},
      {"CustomEntrySaved", "refusal: 8", "refusal: 8"},
      {"AppConfig", "syllable_separator: 5", "syllable_separator: 5"},
      {"HoanaWord", "sources: 99 sources: DICT_SOURCE_DEV", "sources: 99"},
  };
  for (const Golden& c : kOpen) {
    SCOPED_TRACE(std::string(c.type) + " { " + c.text + " }");
    auto m = from_text(c.type, c.text);
    ASSERT_NE(m, nullptr);
    const std::string bytes = m->SerializeAsString();
    auto decoded = new_message(c.type);
    ASSERT_TRUE(decoded->ParseFromString(bytes));
    // Equal bytes alone do not prove that the number stayed in its field, because unknown fields
    // are written back as well. The text check below does, since it looks for the number after the
    // field's name.
    EXPECT_EQ(decoded->SerializeAsString(), bytes);
    EXPECT_TRUE(same_message(*m, *decoded));
    EXPECT_NE(to_text(*decoded, true).find(c.bytes), std::string::npos) << to_text(*decoded, true);
  }
}

TEST(Wire, ScoreIsWrittenUnlessZero) {
  engine::EnginePrediction p;
  // NaN is unequal to zero and so is written. It is also unequal to itself, which is why the
  // decoded score is tested with isnan.
  p.set_score(std::numeric_limits<double>::quiet_NaN());
  const std::string bytes = p.SerializeAsString();
  // One key byte and eight for the double. The key 29 is 5 * 8 + 1, field 5 with wire type 1.
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[0], '\x29');
  engine::EnginePrediction decoded;
  ASSERT_TRUE(decoded.ParseFromString(bytes));
  EXPECT_TRUE(std::isnan(decoded.score()));

  // -3.25 is -1.625 * 2, so the sign bit and the biased exponent 1024 give C00 and the fraction
  // .625 gives A. Written from the low end, that is six zero bytes, then 0A C0.
  p.set_score(-3.25);  // eight little-endian bytes of the IEEE double
  EXPECT_EQ(hex(p.SerializeAsString()), "29 00 00 00 00 00 00 0A C0");
}

}  // namespace
}  // namespace hoana::protos
