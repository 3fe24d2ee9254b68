/*
 * Tests how SettingsDocument is written to and read from JSON. to_json is held to an exact text
 * layout, and from_json to the forms it accepts, the errors and line numbers it gives for the
 * rest, a nesting limit and the conversion of one old setting. The last test damages a sample
 * document in many ways and requires each result either to fail with a message or to survive
 * another write and read.
 */
#include <gtest/gtest.h>

#include <string>

#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::settings::document {
namespace {

using nlohmann::json;

// For text that should parse. A failure is recorded and an empty document returned, so the
// caller's checks can go on. The streamed message is evaluated only when the expectation fails, so
// error() is not touched while a value is held.
SettingsDocument read(std::string_view text) {
  auto document = SettingsDocument::from_json(text);
  EXPECT_TRUE(document.has_value()) << text << ": " << document.error().message;
  return document.value_or(SettingsDocument());
}

TEST(SettingsDocumentJson, WritesTheFileLayout) {
  EXPECT_EQ(SettingsDocument().to_json(), "{\n  \"revision\": 0,\n  \"values\": {}\n}");

  // Inserted in the opposite order to the expected output: entries are written sorted by key,
  // which keeps the file the same however the values were added.
  Values values;
  values.emplace("inputMode", "poj");
  values.emplace("displayLanguage", "en");
  EXPECT_EQ(SettingsDocument(3, values).to_json(),
            "{\n"
            "  \"revision\": 3,\n"
            "  \"values\": {\n"
            "    \"displayLanguage\": \"en\",\n"
            "    \"inputMode\": \"poj\"\n"
            "  }\n"
            "}");

  // Nested values, empty containers, escapes and non-ASCII text as UTF-8.
  Values nested;
  nested.emplace("recentSymbols", json::array({"「", "\"\\\n\x01"}));
  nested.emplace("emptyList", json::array());
  nested.emplace("future", json{{"b", json::object()}, {"a", 1.5}});
  // The order is by byte, not alphabetical: "Z" (0x5A) comes before "emptyList" (0x65).
  nested.emplace("Z", -3);
  // The revision is 2^64 - 1, the largest unsigned 64-bit value. Going through a signed integer or
  // a double would change its digits.
  EXPECT_EQ(SettingsDocument(18446744073709551615u, nested).to_json(),
            "{\n"
            "  \"revision\": 18446744073709551615,\n"
            "  \"values\": {\n"
            "    \"Z\": -3,\n"
            "    \"emptyList\": [],\n"
            "    \"future\": {\n"
            "      \"a\": 1.5,\n"
            "      \"b\": {}\n"
            "    },\n"
            "    \"recentSymbols\": [\n"
            "      \"「\",\n"
            "      \"\\\"\\\\\\n\\u0001\"\n"
            "    ]\n"
            "  }\n"
            "}");
}

TEST(SettingsDocumentJson, TextThatIsNotUtf8IsWrittenWithReplacements) {
  SettingsDocument d;
  // 0xFF is not valid UTF-8, and nlohmann's dump throws on such text by default. The writer must
  // put U+FFFD (EF BF BD) in its place, so saving still works and the file can be read again,
  // though the original byte is lost.
  d.set_raw_string("customFontFile", "font\xff.ttf");
  const std::string text = d.to_json();
  EXPECT_NE(text.find("\"customFontFile\": \"font\xEF\xBF\xBD.ttf\""), std::string::npos) << text;
  EXPECT_EQ(read(text).raw_string("customFontFile"), "font\xEF\xBF\xBD.ttf");
}

TEST(SettingsDocumentJson, ReadsWhatItWrites) {
  Values values;
  values.emplace("a", json::array({1, -2, 2.5, nullptr, true, "x", json::object({{"k", "v"}})}));
  values.emplace("big", std::uint64_t{18446744073709551615u});
  values.emplace("\xE6\xBC\xA2", "\xE5\xAD\x97");
  const SettingsDocument d(42, values);
  EXPECT_EQ(read(d.to_json()), d);
  EXPECT_EQ(read(SettingsDocument().to_json()), SettingsDocument());
  // nlohmann compares numbers by value across its integer and floating kinds, so the equality
  // above would not notice a changed kind. These checks pin it: 2^64 - 1 stays unsigned and -2
  // stays an integer.
  EXPECT_TRUE(read(d.to_json()).values().at("big").is_number_unsigned());
  EXPECT_TRUE(read(d.to_json()).values().at("a")[1].is_number_integer());
}

TEST(SettingsDocumentJson, AcceptedForms) {
  struct Case {
    const char* text;
    std::uint64_t revision;
    std::size_t entries;
  };
  // A document may be an object or an array holding the revision and then the values. Missing
  // parts default to 0 and an empty map. Unknown fields are skipped whole, so a "revision" or
  // "values" nested in "extra" does not count, and a leading byte order mark is ignored.
  const Case cases[] = {
      {"{}", 0, 0},
      {"{\"revision\": 5}", 5, 0},
      {"{\"revision\": 2, \"values\": {}, \"extra\": [1, {\"revision\": 1}]}", 2, 0},
      {"{\"extra\": {\"values\": 3}, \"values\": {\"a\": 1}}", 0, 1},
      {"[]", 0, 0},
      {"[7]", 7, 0},
      {"[7, {\"a\": 1, \"b\": [2]}]", 7, 2},
      {" \t\r\n{}\n\n ", 0, 0},
      {"\xEF\xBB\xBF{\"revision\": 1}", 1, 0},
      {"{\"revision\": 18446744073709551615}", 18446744073709551615u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsDocument d = read(c.text);
    EXPECT_EQ(d.revision(), c.revision);
    EXPECT_EQ(d.values().size(), c.entries);
  }
  // A repeated entry inside "values" keeps the later value.
  EXPECT_EQ(read("{\"values\": {\"a\": 1, \"a\": [2]}}").values().at("a"), json::array({2}));
}

TEST(SettingsDocumentJson, RefusedFormsNameTheirPlace) {
  struct Case {
    const char* text;
    const char* says;
    std::size_t line;
  };
  // 18446744073709551616 is 2^64, one past the largest revision. A repeated top-level field is
  // refused, unlike a repeated entry inside "values". "[{}]" fails on the revision because the
  // array form goes by position. Comments, trailing commas and text after the document are parse
  // errors.
  const Case cases[] = {
      {"{\"revision\": -1}", "expected u64", 1},
      {"{\"revision\": 1.5}", "expected u64", 1},
      {"{\"revision\": \"1\"}", "expected u64", 1},
      {"{\"revision\": 18446744073709551616}", "expected u64", 1},
      {"{\n  \"revision\": 1,\n  \"revision\": 2\n}", "duplicate field `revision`", 3},
      {"{\"values\": {}, \"values\": {}}", "duplicate field `values`", 1},
      {"{\"values\": []}", "expected a map", 1},
      {"{\"values\": 3}", "expected a map", 1},
      {"\"text\"", "expected struct SettingsDocument", 1},
      {"12", "expected struct SettingsDocument", 1},
      {"null", "expected struct SettingsDocument", 1},
      {"[1, {}, 3]", "invalid length 3", 1},
      {"[{}]", "expected u64", 1},
      {"{} x", "parse error", 1},
      {"{}{}", "parse error", 1},
      {"[1", "parse error", 1},
      {"{\n  \"values\": {\"a\": 1,}\n}", "parse error", 2},
      {"", "parse error", 1},
      {"{\"values\": {\"a\": \"\xff\"}}", "parse error", 1},
      {"{\"values\": {} // note\n}", "parse error", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = SettingsDocument::from_json(c.text);
    ASSERT_FALSE(d.has_value());
    EXPECT_NE(d.error().message.find(c.says), std::string::npos) << d.error().message;
    EXPECT_NE(d.error().message.find("line " + std::to_string(c.line) + ", column "),
              std::string::npos)
        << d.error().message;
    EXPECT_EQ(d.error().line, c.line);
  }
}

TEST(SettingsDocumentJson, NestingIsLimited) {
  // The brackets balance, so depth is the only reason to refuse this. With the two enclosing
  // objects it is 202 levels deep; the accepted text below is 102, so the limit lies somewhere
  // between.
  const std::string deep =
      "{\"values\": {\"a\": " + std::string(200, '[') + std::string(200, ']') + "}}";
  const auto d = SettingsDocument::from_json(deep);
  ASSERT_FALSE(d.has_value());
  EXPECT_NE(d.error().message.find("recursion limit"), std::string::npos);
  const std::string fine =
      "{\"values\": {\"a\": " + std::string(100, '[') + std::string(100, ']') + "}}";
  EXPECT_TRUE(SettingsDocument::from_json(fine).has_value());
}

// On reading, hyphenlessRomanEnabled is dropped, and only a boolean true turns into the separator
// "none". An existing syllableSeparator wins even when it is the number 5: raw_string then finds
// no string, which shows that "none" was not written over it. The revision stays at 4, so the
// conversion does not count as a change.
TEST(SettingsDocumentJson, LegacySeparatorRule) {
  struct Case {
    const char* values;
    std::optional<std::string_view> separator;
  };
  const Case cases[] = {
      {"{\"hyphenlessRomanEnabled\": true}", "none"},
      {"{\"hyphenlessRomanEnabled\": true, \"syllableSeparator\": \"space\"}", "space"},
      {"{\"hyphenlessRomanEnabled\": false}", std::nullopt},
      {"{\"hyphenlessRomanEnabled\": \"true\"}", std::nullopt},
      {"{\"hyphenlessRomanEnabled\": true, \"syllableSeparator\": 5}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    const SettingsDocument d = read(std::string("{\"revision\": 4, \"values\": ") + c.values + "}");
    EXPECT_FALSE(d.contains("hyphenlessRomanEnabled"));
    EXPECT_EQ(d.raw_string("syllableSeparator"), c.separator);
    EXPECT_EQ(d.revision(), 4u);
  }
}

TEST(SettingsDocumentJson, EveryDamagedCopyReadsOrFailsAndWhatReadsRoundTrips) {
  // The sample includes the old hyphenless setting, so the first read already converts it. The
  // second read finds nothing left to convert and must still give an equal document.
  const std::string original =
      "{\n  \"revision\": 12,\n  \"extra\": {\"values\": [1, {\"revision\": 2}]},\n"
      "  \"values\": {\n    \"a\": [1, -2, 2.5e3, null, true, \"x\\u00e9\", {\"k\": [[]]}],\n"
      "    \"hyphenlessRomanEnabled\": true,\n    \"inputMode\": \"poj\",\n"
      "    \"recentSymbols\": [\"\xE3\x80\x8C\", \"\"],\n    \"n\": {}\n  }\n}";
  ASSERT_TRUE(SettingsDocument::from_json(original).has_value());
  // ASSERT inside the lambda leaves only the lambda, so the sweep goes on to the next damaged text
  // after a failure.
  const auto check = [](const std::string& text) {
    const auto d = SettingsDocument::from_json(text);
    if (!d) {
      EXPECT_FALSE(d.error().message.empty());
      EXPECT_GE(d.error().line, 1u);
      return;
    }
    const auto again = SettingsDocument::from_json(d->to_json());
    ASSERT_TRUE(again.has_value()) << text;
    EXPECT_EQ(*again, *d) << text;
  };
  // Runs from the empty text up to and including the whole one.
  for (std::size_t length = 0; length <= original.size(); ++length) {
    check(original.substr(0, length));
  }
  for (std::size_t at = 0; at < original.size(); ++at) {
    // One byte is replaced at a time, in a fresh copy. Some results still parse: putting '1' over
    // the 2 of revision 12 gives 11, which must round-trip, while a quote there breaks the syntax.
    for (const char byte : {'\0', '"', '[', ']', '{', '}', ',', ':', '1', '-', '\xff', '\x80'}) {
      std::string damaged = original;
      damaged[at] = byte;
      check(damaged);
    }
  }
}

}  // namespace
}  // namespace hoana::desktop_core::settings::document
