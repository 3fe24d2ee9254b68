/*
 * Pins the small helpers around the generated messages: config rules, enum lookups by name, the
 * text form and the silence of libprotobuf's logging. The rule and lookup tests run tables of hits
 * and near misses, while the text tests print messages, parse them back or feed the parser faulty
 * input. Tests that expect silence capture stderr around the calls and end the capture before
 * asserting, because a failed ASSERT returns at once and would leave the capture running.
 */
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>

#include "protos/app_config.h"
#include "protos/enum_names.h"
#include "protos/envelope.pb.h"
#include "protos/schema_pool.h"
#include "protos/text_format.h"

namespace hoana::engine {
namespace {

// Takes the separator as an int so a case can pass a raw number such as 7 or -1.
AppConfig config(const std::string& input_mode, bool hanji_first, int separator = 0) {
  AppConfig c;
  c.set_input_mode(input_mode);
  c.set_is_hanji_first(hanji_first);
  c.set_syllable_separator(static_cast<SyllableSeparator>(separator));
  return c;
}

// With the flag off, "tps" and "TPS" still give true, while "Tps" and "tps " with a trailing space
// give false: the mode is matched without case folding or trimming.
TEST(AppConfigRules, RendersHanjiFirst) {
  struct Case {
    const char* input_mode;
    bool hanji_first;
    bool expected;
  } cases[] = {
      {"tl", true, true},     {"tl", false, false}, {"poj", false, false},
      {"tps", false, true},   {"TPS", false, true}, {"Tps", false, false},
      {"tps ", false, false}, {"", false, false},   {"TPS", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.input_mode + "' hanji_first=" + (c.hanji_first ? "1" : "0"));
    EXPECT_EQ(renders_hanji_first(config(c.input_mode, c.hanji_first)), c.expected);
  }
}

// An empty joiner and no joiner are different results: NONE gives "", while HYPHEN, UNSPECIFIED
// and the numbers 7 and -1 give nullopt. The modes "tps" and "TPS" give nullopt even with NONE or
// SPACE.
TEST(AppConfigRules, RenderedSyllableJoiner) {
  struct Case {
    const char* input_mode;
    int separator;
    std::optional<std::string> expected;
  } cases[] = {
      {"poj", SYLLABLE_SEPARATOR_SPACE, " "},
      {"poj", SYLLABLE_SEPARATOR_NONE, ""},
      {"poj", SYLLABLE_SEPARATOR_HYPHEN, std::nullopt},
      {"tl", SYLLABLE_SEPARATOR_UNSPECIFIED, std::nullopt},
      {"tl", 7, std::nullopt},
      {"tl", -1, std::nullopt},
      {"TPS", SYLLABLE_SEPARATOR_SPACE, std::nullopt},
      {"tps", SYLLABLE_SEPARATOR_NONE, std::nullopt},
      {"Tps", SYLLABLE_SEPARATOR_NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input_mode) + " separator " + std::to_string(c.separator));
    EXPECT_EQ(rendered_syllable_joiner(config(c.input_mode, false, c.separator)), c.expected);
  }
}

TEST(EnumNames, DictionarySourceCodeFromStrName) {
  EXPECT_EQ(dictionary_source_code_from_str_name("DICT_SOURCE_CUSTOM"), DICT_SOURCE_CUSTOM);
  EXPECT_EQ(dictionary_source_code_from_str_name("DICT_SOURCE_CUSTOM"), 13);
  EXPECT_EQ(dictionary_source_code_from_str_name("DICT_SOURCE_UNSPECIFIED"), 0);
  EXPECT_EQ(dictionary_source_code_from_str_name("DICT_SOURCE_KHPOO"), 9);
  for (const char* miss : {"dict_source_custom", "DictSourceCustom", " DICT_SOURCE_CUSTOM",
                           "DICT_SOURCE_CUSTOM ", "DICT_SOURCE_", "", "13"}) {
    EXPECT_EQ(dictionary_source_code_from_str_name(miss), std::nullopt) << miss;
  }
  // The length of 16 takes in the NUL after the 15 characters of the name, so a lookup that
  // stopped at the NUL would match by mistake.
  EXPECT_EQ(dictionary_source_code_from_str_name(std::string_view("DICT_SOURCE_DEV\0", 16)),
            std::nullopt);
  // Every value's name reads back as that value.
  const auto* e = protos::schema_pool().FindEnumTypeByName("hoana.engine.DictionarySourceCode");
  ASSERT_NE(e, nullptr);
  // A value added to the enum fails here until the count is raised.
  ASSERT_EQ(e->value_count(), 14);
  for (int i = 0; i < e->value_count(); ++i) {
    EXPECT_EQ(dictionary_source_code_from_str_name(e->value(i)->name()), e->value(i)->number());
  }
}

// NONE is a value of its own, number 0, and must stay distinct from the nullopt of an unknown
// name.
TEST(EnumNames, CustomDictionaryRefusalFromStrName) {
  EXPECT_EQ(custom_dictionary_refusal_from_str_name("CUSTOM_DICTIONARY_REFUSAL_NONE"), 0);
  EXPECT_EQ(custom_dictionary_refusal_from_str_name("CUSTOM_DICTIONARY_REFUSAL_FILE_TOO_LARGE"),
            CUSTOM_DICTIONARY_REFUSAL_FILE_TOO_LARGE);
  EXPECT_EQ(custom_dictionary_refusal_from_str_name("CUSTOM_DICTIONARY_REFUSAL_NO_USABLE_ROWS"), 6);
  for (const char* miss : {"custom_dictionary_refusal_none", "None", "FileTooLarge",
                           "CUSTOM_DICTIONARY_REFUSAL_FULL\n", ""}) {
    EXPECT_EQ(custom_dictionary_refusal_from_str_name(miss), std::nullopt) << miss;
  }
}

TEST(TextForm, NamesFieldsAndPrintsUtf8) {
  Request request;
  request.set_id(4);
  request.mutable_config_snapshot()->set_input_mode("poj");
  request.mutable_composing()->mutable_start()->set_text("Tâi-lô 台語");
  const std::string text = protos::to_text(request, false);
  for (const char* part : {"id: 4", "config_snapshot {", "input_mode: \"poj\"", "composing {",
                           "start {", "text: \"Tâi-lô 台語\""}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // Escaped, the lead byte C3 of "â" would print as \303, so a "\3" would show up.
  EXPECT_EQ(text.find("\\3"), std::string::npos) << text;  // no octal escapes

  const std::string line = protos::to_text(request, true);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.back(), ' ');
  Request back;
  ASSERT_TRUE(protos::parse_text(line, &back));
  EXPECT_EQ(back.composing().start().text(), "Tâi-lô 台語");
  EXPECT_EQ(back.config_snapshot().input_mode(), "poj");

  // Bytes fields stay escaped: they need not be text.
  UserDataRequest import;
  import.mutable_import_custom_csv()->set_csv(std::string("\xff\x00", 2));
  EXPECT_NE(protos::to_text(import, true).find("\\377\\000"), std::string::npos);
}

// The setters run in another order than the output. Field numbers would not give that order
// either: kautian_subcollections is 13 and dev is 14, as their wire keys 6A and 70 show, yet dev
// prints first.
TEST(TextForm, FieldsInDeclarationOrder) {
  DictionarySourceToggles toggles;
  toggles.set_dev(true);
  toggles.mutable_kautian_subcollections()->set_alt_reading(true);
  toggles.set_lkk(true);
  EXPECT_EQ(protos::to_text(toggles, true),
            "lkk: true dev: true kautian_subcollections { alt_reading: true }");
}

TEST(TextForm, ParseErrorsAreReportedNotLogged) {
  Request request;
  testing::internal::CaptureStderr();
  auto parsed = protos::parse_text("id: 1\nbogus: 2", &request);
  // An enum value needs its full name, SYLLABLE_SEPARATOR_HYPHEN; the short form is an error.
  auto bad_enum = protos::parse_text("config_snapshot { syllable_separator: HYPHEN }", &request);
  const std::string logged = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(parsed);
  // The unknown name stands on the second line, so the error must carry that position.
  EXPECT_NE(parsed.error().find("2:"), std::string::npos) << parsed.error();
  EXPECT_NE(parsed.error().find("bogus"), std::string::npos) << parsed.error();
  EXPECT_FALSE(bad_enum);
  EXPECT_EQ(logged, "");
}

// The generated classes refuse invalid UTF-8 in text fields; the bytes of the text still carry it
// for a receiver to refuse.
TEST(TextForm, InvalidUtf8InATextFieldIsRefusedByTheMessageNotTheBytes) {
  // In the raw string, \377 stays as four characters for the text parser, which turns it into the
  // byte FF.
  const char* text = R"(id: 2 composing { start { text: "a\377" } })";
  Request request;
  const auto parsed = protos::parse_text(text, &request);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error(), "a text field is not valid UTF-8");
  const auto bytes = protos::text_to_bytes(text, "hoana.engine.Request");
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_NE(bytes->find("a\xFF"), std::string::npos);
  EXPECT_FALSE(request.ParseFromString(*bytes));
  // The text itself is valid for a Request, so the type name alone causes this failure.
  EXPECT_FALSE(protos::text_to_bytes("id: 1", "hoana.engine.NoSuchMessage"));
}

// The bytes nest composing (5A, five bytes), start (52, three bytes) and text (0A, one byte).
// Parsing must fail, while serializing a bad string still yields bytes; both must leave stderr
// empty.
TEST(LibraryLogging, DecodeFailuresWriteNothing) {
  // Invalid UTF-8 in Start.text: libprotobuf would otherwise log an error line.
  const std::string bytes("\x5A\x05\x52\x03\x0A\x01\xFF", 7);
  Request request;
  testing::internal::CaptureStderr();
  const bool ok = request.ParseFromString(bytes);
  Start start;
  start.set_text("\xFF");
  const std::string written = start.SerializeAsString();  // libprotobuf complains here too
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(logged, "");
}

}  // namespace
}  // namespace hoana::engine
