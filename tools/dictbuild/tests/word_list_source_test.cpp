/*
 * Runs the two word-list readers over small CSV fixtures and compares their entries and odd-row
 * notes as flat strings. Both readers have the same call shape, so one helper, load, serves the
 * successful cases. The malformed files are read directly, since there the error text is what
 * matters.
 */
#include "tools/dictbuild/word_list_source.h"

#include <gtest/gtest.h>

#include "tools/dictbuild/tests/fixture_util.h"

namespace hoana::dictbuild {
namespace {

using testing::describe_all;
using testing::Fixture;
using testing::odd_rows;
using Strings = std::vector<std::string>;

struct Loaded {
  std::vector<SourceEntry> out;
  LoadLog log;
};

// The fixture's bytes are gone once this returns; the entries stay usable because they hold their
// own strings. EXPECT is used because ASSERT cannot return from a function that yields a value.
template <typename Read>
Loaded load(Read read, const std::string& fixture) {
  Fixture file(fixture);
  Loaded loaded;
  auto r = read(file.text, loaded.out, loaded.log);
  EXPECT_TRUE(r) << r.error().describe();
  return loaded;
}

TEST(WordListSource, ItaigiKeepsRomanisedReadings) {
  auto [out, log] = load(read_itaigi, "itaigi/itaigi.csv");
  // Row 345 pairs each headword with its own reading, giving two entries rather than four. Row
  // 1114 is not paired, so both readings go with the undivided headword.
  EXPECT_EQ(describe_all(out, SourceFile::Itaigi),
            (Strings{
                "𤺪呢|siān-neh||word|1", "青花|tshenn-hue||word|17", "青花|tshinn-hue||word|17",
                "你好|lí hó||word|63",  // composed
                "𡳞鳥毛|lān-tsiáu-moo||word|345", "膣屄毛|tsi-bai-moo||word|345",
                "sir/su-lài-tah|sir-lài-tah||word|1114",  // not Han on both sides: not paired
                "sir/su-lài-tah|su-lài-tah||word|1114", "敢有問題？|kánn-ū būn-tê？||word|2090",
                "青狂|tshenn-kông||word|3836",
                "青狂|tshinn-kông||word|3836",  // trailing spaces and U+200B trimmed
            }));
  // Ten rows are read but only seven ids appear above; a row without a usable reading gives no
  // entry.
  EXPECT_EQ(log.rows(SourceFile::Itaigi), 10u);
  EXPECT_EQ(odd_rows(log, SourceFile::Itaigi),
            (Strings{"4 decomposed text", "5 several headwords paired with readings",
                     "7 reading not romanised", "8 reading not romanised", "9 no reading"}));
  for (const SourceEntry& e : out) {
    EXPECT_EQ(e.source, SourceCode::ihoana);
    EXPECT_EQ(e.subcollections, 0);
  }
}

TEST(WordListSource, PlantsSplitHeadwordsAndDropUnprintedOnes) {
  auto [out, log] = load(read_plants, "plants/plants.csv");  // BOM, CRLF, every field quoted
  // A plant whose headwords are all dropped still gives an entry with empty Han text, so its
  // reading is kept.
  EXPECT_EQ(describe_all(out, SourceFile::Plants),
            (Strings{
                "蜈蚣草|Giâ-kang-tsháu||plant_name|1",
                "穀精|Kok-tsing||plant_name|213",
                "谷精|Kok-tsing||plant_name|213",
                "|Suann-ti-á-lān-hu̍t||plant_name|20",  // its only headword has "？"
                "那拔|Ná-pua̍t||plant_name|1208",
                "藍拔|Ná-pua̍t||plant_name|1208",
            }));
  EXPECT_EQ(odd_rows(log, SourceFile::Plants),
            (Strings{"3 ideographic comma as separator", "4 unknown character in headword",
                     "5 ideographic comma as separator", "5 unknown character in headword"}));
  for (const SourceEntry& e : out) EXPECT_EQ(e.source, SourceCode::sitbut);
}

// Checks the full message, which runs path, line, kind, detail. The output and log are shared by
// both calls, as only the errors are examined.
TEST(WordListSource, MalformedRowsNameFileAndLine) {
  Fixture itaigi("malformed/itaigi-field-count.csv");
  Fixture plants("malformed/plants-bad-id.csv");
  std::vector<SourceEntry> out;
  LoadLog log;

  auto bad_count = read_itaigi(itaigi.text, out, log);
  ASSERT_FALSE(bad_count);
  EXPECT_EQ(bad_count.error().describe(),
            itaigi.text.name + ":3: wrong number of fields: 9 fields, the header has 8");

  auto bad_id = read_plants(plants.text, out, log);
  ASSERT_FALSE(bad_id);
  // An id must be a number in full: "3a" is refused, not read as 3, and is quoted as it stands in
  // the file.
  EXPECT_EQ(bad_id.error().describe(), plants.text.name + ":4: bad number: DictWordID \"3a\"");
}

}  // namespace
}  // namespace hoana::dictbuild
