/*
 * Runs small CSV texts through CsvReader and checks the rows, line numbers and errors that come
 * out. The first three tests share read_all, which opens a text, calls next() until it yields
 * false, and hands on an error from either step in the same form. The last test drives the reader
 * itself, because it calls number() on each row between calls to next(). Fields and line() are
 * read after next() has moved to a row.
 */
#include "tools/dictbuild/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoana::dictbuild {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// All data rows of a text whose header is "a,b", with the line each starts on.
std::expected<std::pair<Rows, std::vector<std::size_t>>, SourceError> read_all(
    std::string_view text) {
  auto csv = CsvReader::open(text, "t.csv");
  if (!csv) return std::unexpected(csv.error());
  std::pair<Rows, std::vector<std::size_t>> out;
  for (;;) {
    // Three outcomes: an error, false at the end of the text, or true with a row to read. The
    // error check comes first, since *more is undefined when more holds an error.
    auto more = csv->next();
    if (!more) return std::unexpected(more.error());
    if (!*more) return out;
    auto& row = out.first.emplace_back();
    // Copies each field into a string, so the rows outlive the local reader.
    for (std::size_t i = 0; i < csv->field_count(); ++i) row.emplace_back(csv->field(i));
    out.second.push_back(csv->line());
  }
}

TEST(CsvReader, ReadsWellFormedText) {
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
    std::vector<std::size_t> lines;
  };
  const Case cases[] = {
      {"plain", "a,b\n1,2\n", {{"1", "2"}}, {2}},
      {"bom and crlf, no final newline",
       "\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n3,4",
       {{"1", "2"}, {"3", "4"}},
       {2, 3}},
      {"quoted comma and escaped quotes",
       "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n",
       {{"x,y", "say \"hi\""}},
       {2}},
      {"quoted line break moves the line count",
       "a,b\n\"one\ntwo\",z\n5,6\n",
       {{"one\ntwo", "z"}, {"5", "6"}},
       {2, 4}},
      {"empty fields and a comma ending the text", "a,b\n,\n1,", {{"", ""}, {"1", ""}}, {2, 3}},
      {"blank lines carry no row", "a,b\n\n1,2\r\n\r\n\n", {{"1", "2"}}, {3}},
      {"a lone CR stays in the field", "a,b\n1\r2,3\n", {{"1\r2", "3"}}, {2}},
      {"CR ending the text ends the row", "a,b\n1,2\r", {{"1", "2"}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read_all(c.text);
    ASSERT_TRUE(got) << got.error().describe();
    EXPECT_EQ(got->first, c.rows);
    EXPECT_EQ(got->second, c.lines);
  }
}

TEST(CsvReader, NamesFileAndLineOfMalformedText) {
  struct Case {
    const char* name;
    std::string text;
    SourceErrorKind kind;
    std::size_t line;
  };
  const Case cases[] = {
      {"quote never closed", "a,b\n1,2\n\"open,3\n4,5\n", SourceErrorKind::UnterminatedQuote, 3},
      {"text after closing quote", "a,b\n\"x\"y,2\n", SourceErrorKind::StrayQuote, 2},
      {"quote inside unquoted field", "a,b\n1,x\"y\n", SourceErrorKind::StrayQuote, 2},
      {"too many fields", "a,b\n1,2\n1,2,3\n", SourceErrorKind::FieldCount, 3},
      {"too few fields after a quoted line break", "a,b\n\"q\nq\",2\n3\n",
       SourceErrorKind::FieldCount, 4},
      {"invalid byte", "a,b\n1,2\n1,\xFF\n", SourceErrorKind::InvalidUtf8, 3},
      {"surrogate", "a,b\n1,\xED\xA0\x80\n", SourceErrorKind::InvalidUtf8, 2},
      {"overlong", "a,b\n1,\xC0\xAF\n", SourceErrorKind::InvalidUtf8, 2},
      {"truncated sequence at the end", "a,b\n1,\xE4\xB8", SourceErrorKind::InvalidUtf8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read_all(c.text);
    // Stops here if the text was accepted, as error() needs a failed result.
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, c.kind);
    EXPECT_EQ(got.error().line, c.line);
    EXPECT_TRUE(got.error().describe().starts_with("t.csv:" + std::to_string(c.line) + ": "))
        << got.error().describe();
  }
}

TEST(CsvReader, ErrorTextNamesThePlace) {
  auto got = read_all("a,b\n1,2\n1,2,3\n");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().describe(), "t.csv:3: wrong number of fields: 3 fields, the header has 2");
}

TEST(CsvReader, FindsColumnsAndParsesRowIds) {
  std::string text = "id,name\n12,x\nx1,y\n,z\n4294967296,w\n4294967295,v\n";
  auto csv = CsvReader::open(text, "ids.csv");
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->column("name").value(), 1u);
  auto missing = csv->column("reading");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().describe(), "ids.csv:1: missing column: reading");

  struct Case {
    bool ok;
    std::uint32_t value;
  };
  // One case per data row, in order: 4294967296 is one past the largest 32-bit value, 4294967295
  // just fits. A bad number does not stop the reader from moving on.
  const Case cases[] = {{true, 12}, {false, 0}, {false, 0}, {false, 0}, {true, 4294967295u}};
  for (const Case& c : cases) {
    ASSERT_TRUE(csv->next().value());
    SCOPED_TRACE(csv->line());
    auto id = csv->number(0);
    ASSERT_EQ(id.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*id, c.value);
    } else {
      EXPECT_EQ(id.error().kind, SourceErrorKind::BadNumber);
      EXPECT_EQ(id.error().line, csv->line());
    }
  }
  EXPECT_FALSE(csv->next().value());
}

}  // namespace
}  // namespace hoana::dictbuild
