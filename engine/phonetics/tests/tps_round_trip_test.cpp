// Tâi-lô → phonetic symbols → Tâi-lô over every reading of the Ministry of Education's
// dictionary (data/moe-twblg/entries.csv): every syllable must come back with its tone. A final
// tone 1 comes back without its digit (its mark is the space that the conversion trims); the
// dictionary writes no or, so ㄜ reading back as er never shows here.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/tests/csv_fields.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics {
namespace {

// The readings of one CSV record: the "/"-separated alternatives of its fourth field.
std::vector<std::string> readings_of(std::string_view line) {
  const auto fields = test_data::split_csv(line);
  return fields.size() < 4 ? std::vector<std::string>{} : test_data::alternatives(fields[3]);
}

// The syllables of tone-numbered text, lower-cased: runs of ASCII letters and digits. A
// final 1 is dropped, since tone 1 is also what a syllable without digit means.
std::vector<std::string> syllables(std::string_view numbered, bool toneless) {
  std::vector<std::string> out;
  std::string current;
  const auto flush = [&] {
    if (!current.empty() && current.back() == '1') current.pop_back();
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  for (char c : unicode::to_lower(numbered)) {
    if (unicode::is_ascii_letter(static_cast<unsigned char>(c))) {
      current += c;
    } else if (unicode::is_ascii_digit(static_cast<unsigned char>(c))) {
      if (!toneless) current += c;
    } else {
      flush();
    }
  }
  flush();
  return out;
}

// Punctuation that the symbol tables do not know (、 ( ──) glued to a syllable: the
// conversion takes one syllable from each piece between separators and carries the rest over
// as it is, so the syllables after that punctuation stay Tâi-lô and read back as one word.
const std::set<std::string> kUnconverted = {
    "khiat-\u00E1\u3001khat-\u00E1",
    "Si\u030Dk-ts\u00ED(Si\u030Dp-ts\u00ED)",
    "T\u0101i-kah-khe p\u00E0ng tsh\u00E1u-h\u00EE\u2500\u2500\u016B ts\u00FAn b\u00F4. ",
    "Khih-tshu\u00EC--\u00EA tsia\u030Dh b\u00ED-h\u00FAn\u2500\u2500khu\u00E0nn-hi\u0101n-"
    "hi\u0101n. ",
};

TEST(TpsRoundTripTest, MoeReadingsComeBack) {
  std::ifstream in(SOWLAN_SOURCE_DIR "/data/moe-twblg/entries.csv");
  ASSERT_TRUE(in) << "data/moe-twblg/entries.csv unreadable";
  std::string line;
  std::getline(in, line);  // header
  std::size_t readings = 0;
  std::set<std::string> toned;
  std::set<std::string> toneless;
  std::ostringstream report;
  while (std::getline(in, line)) {
    for (const std::string& reading : readings_of(line)) {
      ++readings;
      const std::string numbered = api::to_tone_number(reading);
      const std::string symbols = api::tl_display_to_tps(reading, false);
      const std::string back = tps::from_zhuyin(symbols);
      if (syllables(numbered, false) != syllables(back, false)) {
        toned.insert(unicode::nfc(reading));
        report << "  " << reading << "\n    " << symbols << "\n    " << back << "\n";
      }
      if (syllables(numbered, true) != syllables(back, true))
        toneless.insert(unicode::nfc(reading));
    }
  }
  EXPECT_GT(readings, 27000u);
  std::set<std::string> expected;
  for (const std::string& r : kUnconverted) expected.insert(unicode::nfc(r));
  EXPECT_EQ(toned, expected) << report.str();
  EXPECT_EQ(toneless, expected);
}

}  // namespace
}  // namespace hoana::phonetics
