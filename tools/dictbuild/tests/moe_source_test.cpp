/*
 * Loads small CSV fixtures through read_moe and checks the entries and odd-row notes that come
 * out. A test builds its own MoeFixture, which reads three files in one call, then picks the
 * results of one file by its SourceFile value and compares them as flat strings. Those comparisons
 * cover order as well as content. The last test calls read_moe directly, swapping in a malformed
 * file and checking the error.
 */
#include "tools/dictbuild/moe_source.h"

#include <gtest/gtest.h>

#include "tools/dictbuild/tests/fixture_util.h"

namespace hoana::dictbuild {
namespace {

using testing::describe_all;
using testing::Fixture;
using testing::odd_rows;
using Strings = std::vector<std::string>;

// Members are initialised in declaration order, so the three files are in memory before the
// constructor body passes their texts to read_moe. They go in together because the alternative
// readings are checked against the entries: an id may be unknown there, or a reading equal to the
// entry's.
struct MoeFixture {
  Fixture entries{"moe-twblg/entries.csv"};
  Fixture alternatives{"moe-twblg/alternative-readings.csv"};
  Fixture accents{"moe-twblg/accent-readings.csv"};
  std::vector<SourceEntry> out;
  LoadLog log;

  MoeFixture() {
    auto r = read_moe(entries.text, alternatives.text, accents.text, out, log);
    // EXPECT, since an ASSERT macro returns from the function and cannot be used in a constructor.
    // The error is read only when the check fails.
    EXPECT_TRUE(r) << r.error().describe();
  }
};

TEST(MoeSource, EntriesGiveMainCollectionAndNameAppendix) {
  MoeFixture moe;
  // A row yields one entry for each reading or headword it lists, all under its id: 6 has two
  // readings of one headword, 40138 two headwords with one reading.
  EXPECT_EQ(describe_all(moe.out, SourceFile::MoeEntries),
            (Strings{
                "一|tsi̍t|main|word|1",
                "一|it|main|word|2",
                "一月日|tsi̍t gue̍h-ji̍t|main|word|6",
                "一月日|tsi̍t ge̍h-li̍t|main|word|6",
                "母|bió|main|word|1667",
                "母|bú|main|word|1669",
                "事|tāi|main|bound_character|3536",
                "阮|gún|main|word|9000",
                "袂磕得|bē-kha̍p--tit|main|word|14289",
                "袂磕得|buē-kha̍p--tit|main|word|14289",  // trailing U+3000 trimmed
                "碣仔|khiat-á|main|synonym|27314",
                "碣仔|khat-á|main|synonym|27314",
                "汐止|Si̍k-tsí|name_appendix|place_name|34114",
                "汐止|Si̍p-tsí|name_appendix|place_name|34114",
                "苓仔寮|Lîng-á-liâu|name_appendix|place_name|40138",
                "能雅寮|Lîng-á-liâu|name_appendix|place_name|40138",
                "人|Jîn|name_appendix|surname|41003",
                "人|Lîn|name_appendix|surname|41003",
                "蔣|Tsiúnn|name_appendix|surname|41500",
                "如果|jû-kó|main|shared_with_mandarin|50002",
                "如果|lû-kó|main|shared_with_mandarin|50002",
                "一人一家代，公媽隨人祀。|Tsi̍t lâng tsi̍t ke tāi, kong-má suî lâng "
                "tshāi.|main|proverb|60001",
                "新詞|sin-sû|main|word|70001",
            }));
  // Counts rows read, not entries made: the 23 entries above carry only 16 distinct ids.
  EXPECT_EQ(moe.log.rows(SourceFile::MoeEntries), 19u);
  EXPECT_EQ(
      odd_rows(moe.log, SourceFile::MoeEntries),
      (Strings{"10 no reading", "11 reading not romanised", "12 ideographic comma as separator",
               "13 no reading", "14 reading in parentheses", "15 ideographic comma as separator",
               "20 unknown entry type"}));
  for (const SourceEntry& e : moe.out) EXPECT_EQ(e.source, SourceCode::kautian);
}

TEST(MoeSource, AlternativeReadingsOnlyWhereTheyDiffer) {
  MoeFixture moe;
  // The last field is this file's own row id, not the id of the entry it refers to: 一月日 is 3 here
  // and 6 among the entries.
  EXPECT_EQ(describe_all(moe.out, SourceFile::MoeAlternativeReadings),
            (Strings{
                "一月日|tsi̍t-gue̍h-ji̍t|alt_reading|word|3", "一|tsi̍t-á|alt_reading|word|1447",
                "一|it-á|alt_reading|word|1447",
                "怯屎|khiap-sái|alt_reading|synonym|1501",  // the entry itself has no reading
            }));
  EXPECT_EQ(
      odd_rows(moe.log, SourceFile::MoeAlternativeReadings),
      (Strings{"3 alternative equal to the entry's reading", "4 ideographic comma as separator",
               "5 unknown entry id", "7 empty reading between separators",
               "7 alternative equal to the entry's reading"}));
}

TEST(MoeSource, AccentReadingsGroupPlacesThatShareAReading) {
  MoeFixture moe;
  // Places with the same reading are merged into one entry with several bits set. Row 416 gives
  // gúan for one place and guán for four, so two entries rather than five.
  EXPECT_EQ(
      describe_all(moe.out, SourceFile::MoeAccentReadings),
      (Strings{
          "母|bóo|accent_gilan|accent_reading|2",
          "母|biór|accent_tainan+accent_kaohsiung|accent_reading|2",
          "蔣|tsiónn|accent_tainan|accent_reading|31",  // tsiúnn matches Tsiúnn
          "事|tsňg|accent_lukang|accent_reading|41",    // composed from n + U+030C
          "阮|gúan|accent_gilan|accent_reading|416",
          "阮|guán|accent_tainan+accent_kaohsiung+accent_kinmen+accent_makung|accent_reading|416",
      }));
  EXPECT_EQ(odd_rows(moe.log, SourceFile::MoeAccentReadings),
            (Strings{"4 decomposed text", "5 note after a reading"}));
}

TEST(MoeSource, MalformedFilesStopTheLoadAtTheirLine) {
  Fixture good_entries("moe-twblg/entries.csv");
  Fixture alternatives("moe-twblg/alternative-readings.csv");
  Fixture accents("moe-twblg/accent-readings.csv");
  Fixture bad_entries("malformed/entries-unclosed-quote.csv");
  Fixture bad_accents("malformed/accent-missing-column.csv");
  // Holds references, so the fixtures above must outlive the cases.
  struct Case {
    const NamedText& entries;
    const NamedText& accents;
    const NamedText& culprit;
    SourceErrorKind kind;
    std::size_t line;
  };
  const Case cases[] = {
      {bad_entries.text, accents.text, bad_entries.text, SourceErrorKind::UnterminatedQuote, 3},
      {good_entries.text, bad_accents.text, bad_accents.text, SourceErrorKind::MissingColumn, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culprit.name);
    std::vector<SourceEntry> out;
    LoadLog log;
    auto r = read_moe(c.entries, alternatives.text, c.accents, out, log);
    // ASSERT, because the checks below call error(), which needs a failed result.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_EQ(r.error().file, c.culprit.name);
    EXPECT_EQ(r.error().line, c.line);
  }
}

}  // namespace
}  // namespace hoana::dictbuild
