/*
 * Tests the dictionary's CSV format from the smallest piece up: splitting one line, quoting one
 * field, decoding whole texts and raw bytes, and encoding rows that are then read back. Most tests
 * walk a table of cases and name the current one in the trace, so a failure shows which input
 * caused it. The decoding tests all pass a limit of 30000 rows, which matters only where that
 * limit is the subject.
 */
#include "engine/userdata/custom/custom_dictionary_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hoana::userdata::csv {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Leaves ids out of the comparison, since decoding gives each row a new one and equal files would
// otherwise never compare equal.
Pairs pairs_of(const std::vector<CustomDictionaryRow>& rows) {
  Pairs out;
  for (const auto& row : rows) out.emplace_back(row.roman, row.hanzi);
  return out;
}

TEST(UserDataCSV, ParsesLinesByTheQuoteRules) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  // The number of fields matters as much as their content: a comma at the end opens one more empty
  // field, so "a,b,c," has four, and even an empty line has one. Blanks and a bare carriage return
  // stay in the field here, because trimming belongs to decode.
  const Case cases[] = {
      {"", {""}},
      {"tâi-gí,台語", {"tâi-gí", "台語"}},
      {",", {"", ""}},
      {"a,b,c,", {"a", "b", "c", ""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      // A quote in the middle opens a stretch; text after the closing quote joins the field.
      {"ab\"c,d\"ef,g", {"abc,def", "g"}},
      // Never closed: one field to the end, commas included.
      {"\"a,b,c", {"a,b,c"}},
      {"\"\"", {""}},
      {"\"\"\"\"", {"\""}},
      {" a , b ", {" a ", " b "}},
      {"a\rb,c", {"a\rb", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(UserDataCSV::parse_line(c.line), c.fields);
  }
}

TEST(UserDataCSV, QuotesOnlyFieldsThatNeedIt) {
  struct Case {
    std::string field;
    std::string written;
  };
  // Commas, quotes and line feeds call for quoting. A leading blank or a bare carriage return does
  // not, and is written as it stands.
  const Case cases[] = {
      {"", ""},           {" leading blank", " leading blank"}, {"cr\rinside", "cr\rinside"},
      {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(UserDataCSV::escape(c.field), c.written);
    // Reading the written form back must give one field equal to the original, whether it was
    // quoted or not.
    EXPECT_EQ(UserDataCSV::parse_line(c.written), std::vector<std::string>{c.field});
  }
}

TEST(CustomDictionaryCSV, DecodesFilesIntoRowsInOrder) {
  struct Case {
    std::string name;
    std::string text;
    Pairs rows;
  };
  // An empty text and one of blank lines succeed with no rows, unlike a text whose lines hold
  // something but yield no row, which is refused as a whole. A line is dropped when it has a
  // single field or an empty reading, while an empty word is kept.
  const Case cases[] = {
      {"empty", "", {}},
      {"only blank lines", "\n \t\n\r\n\u3000\n", {}},
      {"two fields", "tâi-gí,台語", {{"tâi-gí", "台語"}}},
      {"crlf like lf", "a,甲\r\nb,乙\r\n", {{"a", "甲"}, {"b", "乙"}}},
      {"bare cr is one line", "a,甲\rb,乙", {{"a", "甲\rb"}}},
      {"fields and lines trimmed",
       "  a  ,\u00a0甲\u3000 \n\t\" b \" , 乙",
       {{"a", "甲"}, {"b", "乙"}}},
      {"extra fields ignored", "a,甲,x,y", {{"a", "甲"}}},
      {"empty word kept", "a,", {{"a", ""}}},
      {"unusable lines dropped", "lone\n,甲\n\"open,x\nb,乙\n", {{"b", "乙"}}},
      {"header is an entry", "roman,hanzi\na,甲", {{"roman", "hanzi"}, {"a", "甲"}}},
      {"tone digits kept", "tai5-gi2,台語", {{"tai5-gi2", "台語"}}},
      {"byte-order mark dropped", "\uFEFFtâi-gí,台語", {{"tâi-gí", "台語"}}},
      {"only one byte-order mark dropped", "\uFEFF\uFEFFa,甲", {{"\uFEFFa", "甲"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = CustomDictionaryCSV::decode(c.text, 30000);
    ASSERT_TRUE(rows.has_value()) << rows.error().describe();
    EXPECT_EQ(pairs_of(*rows), c.rows);
  }
}

// The strict comparison of neighbours proves the ids distinct as well as ascending. Two hundred
// rows made in quick succession leave little time between one id and the next.
TEST(CustomDictionaryCSV, HandsOutFreshIdsInAscendingOrder) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "a" + std::to_string(i) + ",字\n";
  auto rows = CustomDictionaryCSV::decode(text, 30000);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 200u);
  for (std::size_t i = 1; i < rows->size(); ++i) {
    EXPECT_LT((*rows)[i - 1].id, (*rows)[i].id);
  }
  EXPECT_EQ(rows->front().roman, "a0");  // the rows keep their order
}

TEST(CustomDictionaryCSV, RefusesFilesWithoutUsableRows) {
  // Each text fails in its own way: lines of one field, an empty reading, a reading that is empty
  // once trimmed, and an unclosed quote that swallows the comma and leaves one field.
  for (const std::string text : {"lone\nfields\n", ",\n", "  ,  \n", "\"a,b\n"}) {
    SCOPED_TRACE(text);
    auto rows = CustomDictionaryCSV::decode(text, 30000);
    ASSERT_FALSE(rows.has_value());
    EXPECT_EQ(rows.error().describe(), "no usable rows in the file");
  }
}

TEST(CustomDictionaryCSV, LimitsTheNumberOfRows) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "a" + std::to_string(i) + ",字\n";
  auto rows = CustomDictionaryCSV::decode(text, 30000);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 30000u);

  // One row past the limit refuses the whole file; the rows that would have fitted are not
  // returned.
  text += "one,more\n";
  rows = CustomDictionaryCSV::decode(text, 30000);
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().describe(), "file holds more than 30000 entries");
}

TEST(CustomDictionaryCSV, ChecksSizeBeforeEncoding) {
  // Exactly the limit passes the size test; the bad byte then fails the UTF-8 test.
  std::string bytes(kMaxCsvBytes, 'a');
  // The byte 0xFF occurs nowhere in UTF-8.
  bytes.back() = '\xff';
  auto rows = CustomDictionaryCSV::decode_bytes(bytes, 30000);
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().describe(), "file is not UTF-8 text");

  // Now one byte too long and still holding the bad byte, the input has both faults. Getting
  // FileTooLarge shows that the size is tested first.
  bytes.push_back('a');
  rows = CustomDictionaryCSV::decode_bytes(bytes, 30000);
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().kind(), CustomDictionaryCSVError::Kind::FileTooLarge);
  EXPECT_EQ(rows.error().describe(), "file is larger than 5 MB");

  // A three-byte character cut off after its second byte is refused, not dropped or replaced.
  rows = CustomDictionaryCSV::decode_bytes("a,\xe5\xad", 30000);
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().kind(), CustomDictionaryCSVError::Kind::NotUtf8);
}

TEST(CustomDictionaryCSV, EncodesRowsThatDecodeToTheSamePairs) {
  // No rows give an empty text, without a header line.
  EXPECT_EQ(CustomDictionaryCSV::encode({}), "");
  const std::vector<CustomDictionaryRow> rows = {
      CustomDictionaryRow::create("tâi-gí", "台語"),
      CustomDictionaryRow::create("a,b", "say \"hi\""),
      CustomDictionaryRow::create("ê", ""),
  };
  const std::string text = CustomDictionaryCSV::encode(rows);
  // Each row ends with a line feed, the last one too, and an empty word leaves the comma at the
  // end of its line.
  EXPECT_EQ(text, "tâi-gí,台語\n\"a,b\",\"say \"\"hi\"\"\"\nê,\n");
  auto back = CustomDictionaryCSV::decode(text, 30000);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(pairs_of(*back), pairs_of(rows));
  // The id is not part of the file, so the row read back is a new one with the same texts.
  EXPECT_NE((*back)[0].id, rows[0].id);
}

TEST(CustomDictionaryCSV, SurroundingBlanksDoNotRoundTripButLineFeedsDo) {
  const std::vector<CustomDictionaryRow> rows = {CustomDictionaryRow::create(" a", "two\nlines"),
                                                 CustomDictionaryRow::create("b", "乙")};
  const std::string text = CustomDictionaryCSV::encode(rows);
  // The blank before "a" is written without quotes, so decoding trims it away. The line feed
  // forces quotes and survives inside them.
  EXPECT_EQ(text, " a,\"two\nlines\"\nb,乙\n");
  auto back = CustomDictionaryCSV::decode(text, 30000);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(pairs_of(*back), (Pairs{{"a", "two\nlines"}, {"b", "乙"}}));
}

TEST(CustomDictionaryCSV, AQuotedLineFeedBelongsToItsField) {
  struct Case {
    std::string name;
    std::string text;
    Pairs rows;
  };
  // Inside quotes a line feed or a carriage return with line feed is kept unchanged, while the
  // same bytes after the closing quote end the row. The doubled quote before a line feed stands
  // for one quote character and does not close the field, so the row goes on to the next line.
  const Case cases[] = {
      {"line feed in the word",
       "ka1-pi1-tiam3,\"咖啡\n墊\"\nb,乙\n",
       {{"ka1-pi1-tiam3", "咖啡\n墊"}, {"b", "乙"}}},
      {"crlf in the word", "a,\"甲\r\n乙\"\r\nb,乙\r\n", {{"a", "甲\r\n乙"}, {"b", "乙"}}},
      {"line feed in the reading", "\"a\nb\",甲", {{"a\nb", "甲"}}},
      {"doubled quote before the line feed",
       "a,\"x\"\"\ny\"\nb,乙",
       {{"a", "x\"\ny"}, {"b", "乙"}}},
      {"closing quote lines later", "a,\"甲\n\n乙\"\nb,乙", {{"a", "甲\n\n乙"}, {"b", "乙"}}},
      // No later quote closes it: the stray quote's line is one field, and the rest is read.
      {"quote never closed",
       "a,甲\n\"open,x\nb,乙\nc,丙\n",
       {{"a", "甲"}, {"b", "乙"}, {"c", "丙"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = CustomDictionaryCSV::decode(c.text, 30000);
    ASSERT_TRUE(rows.has_value()) << rows.error().describe();
    EXPECT_EQ(pairs_of(*rows), c.rows);
  }
}

}  // namespace
}  // namespace hoana::userdata::csv
