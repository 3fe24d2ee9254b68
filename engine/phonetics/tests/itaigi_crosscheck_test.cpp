// Cross-checks the conversions against the iTaigi word list, whose four reading columns were
// made by an independent converter. Every differing row has been looked at; the bounds below
// are the rows explained so far, so a new difference fails the test. The explanations:
//  - the digit columns still hold tone marks, or keep o͘ and ⁿ unflattened, in some rows;
//  - typos: dotless ı for i, doubled letters (ttsia̍h), two marks on one vowel, a digit on
//    punctuation, rows whose mark and digit columns disagree in tones or syllables;
//  - ṳ and o̤ (Tâi-lô ir, er, or): our Pe̍h-ōe-jī has no letters for them, so they neither
//    parse nor are produced (Tâi-lô ir stays ir);
//  - the Tâi-lô mark column often marks the first vowel (súi, lîu, tîo, tshùa, bóe, tse̍re,
//    n̄ng) where our rules mark suí, liû, tiô, tshuà, bué, tsere̍, nn̄g;
//  - the Pe̍h-ōe-jī column marks the second vowel of open oa / oe (choá, koā, oáⁿ) and the i
//    of ui (chuí) in some rows; our rules write chóa, kōa, óaⁿ, chúi;
//  - a column written in the other romanisation (Tâi-lô hîng, hóo in the Pe̍h-ōe-jī column;
//    Pe̍h-ōe-jī sò͘, chōa, Pek in the Tâi-lô one);
//  - several syllables written without a separator (kuíkiann, phisaⁿ): not one syllable, so
//    left as they are, while the word list converts them;
//  - all-capital words (OK): the token rewrite keeps the case of the first letter only.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/permissive_tone.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tests/csv_fields.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics {
namespace {

struct Row {
  std::size_t line = 0;
  std::string poj;        // PojUnicode
  std::string poj_input;  // PojInput
  std::string tl;         // KipUnicode
  std::string tl_input;   // KipInput
};

const std::vector<Row>& rows() {
  static const std::vector<Row> loaded = [] {
    std::vector<Row> out;
    std::ifstream in(SOWLAN_SOURCE_DIR "/data/itaigi/itaigi.csv");
    std::string line;
    std::getline(in, line);  // header
    for (std::size_t n = 2; std::getline(in, line); ++n) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto f = test_data::split_csv(line);
      if (f.size() < 5) continue;
      out.push_back(Row{n, f[1], f[2], f[3], f[4]});
    }
    return out;
  }();
  return loaded;
}

// One display token in the other romanisation, by the display rewrite's own token rewrite.
std::string convert_token(std::string_view token, bool to_poj) {
  return api::rewrite_token(token, to_poj ? api::RewriteTarget::Poj : api::RewriteTarget::Tl,
                            false);
}

// Letters, marks and digits make up a syllable; anything else (the word list also joins
// readings with "/", "," and wide spaces) separates them.
bool in_token(char32_t c) {
  return unicode::is_ascii_letter(c) || unicode::is_ascii_digit(c) ||
         (c >= 0xAA && unicode::is_alphabetic(c)) || unicode::combining_class(c) != 0;
}

std::string convert_text(std::string_view text, bool to_poj) {
  std::string out, token;
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    if (in_token(cp)) {
      token += text.substr(offset, length);
    } else {
      out += convert_token(token, to_poj);
      out += text.substr(offset, length);
      token.clear();
    }
  }
  return out + convert_token(token, to_poj);
}

// The word list writes no digit for tones 1 and 4; drop the ones to_tone_number supplies.
std::string without_implied_tones(std::string_view numbered) {
  std::string out;
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    const char c = numbered[i];
    const bool after_letter = i > 0 && !unicode::is_ascii_digit(numbered[i - 1]) &&
                              numbered[i - 1] != ' ' && numbered[i - 1] != '-';
    if ((c == '1' || c == '4') && after_letter) continue;
    out += c;
  }
  return out;
}

// Typed Pe̍h-ōe-jī with the double-tap letters: nn after a vowel is ⁿ, oo is o͘.
std::string typed_poj(std::string_view flat) {
  std::string out;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    const auto lower = [&](std::size_t k) {
      return k < flat.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(flat[k])))
                             : '\0';
    };
    if (i > 0 && lower(i) == 'n' && lower(i + 1) == 'n' &&
        std::string_view("aeiou").find(lower(i - 1)) != std::string_view::npos) {
      out += "\u207F";
      ++i;
    } else if (lower(i) == 'o' && lower(i + 1) == 'o') {
      out += flat[i];
      out += "\u0358";
      ++i;
    } else {
      out += flat[i];
    }
  }
  return out;
}

// What one check compares for a row: the text converted, our result and the word list's.
struct Compared {
  std::string source;
  std::string ours;
  std::string theirs;
};

struct Check {
  std::string name;
  std::size_t explained;  // rows that differ for the reasons listed at the top
  Compared (*compare)(const Row&);
};

void PrintTo(const Check& check, std::ostream* os) { *os << check.name; }

const Check kChecks[] = {
    {"TlMarksToDigits", 202,
     [](const Row& r) {
       return Compared{r.tl, without_implied_tones(api::to_tone_number(r.tl)), r.tl_input};
     }},
    {"PojMarksToDigits", 343,
     [](const Row& r) {
       // Flattened as the digit column writes o͘ and ⁿ; the capital O͘ too.
       std::string ours =
           syllable::normalize_to_poj(without_implied_tones(api::to_tone_number(r.poj)));
       return Compared{r.poj, strings::replace_all(ours, "O\u0358", "Oo"), r.poj_input};
     }},
    {"TlDigitsToMarks", 106,
     [](const Row& r) {
       return Compared{r.tl_input, permissive_tone::apply(r.tl_input, false), r.tl};
     }},
    {"PojDigitsToMarks", 166,
     [](const Row& r) {
       return Compared{r.poj_input, permissive_tone::apply(typed_poj(r.poj_input), true), r.poj};
     }},
    {"TlToPoj", 218,
     [](const Row& r) {
       return Compared{r.tl, convert_text(r.tl, true), r.poj};
     }},
    {"PojToTl", 297,
     [](const Row& r) {
       return Compared{r.poj, convert_text(r.poj, false), r.tl};
     }},
};

class ItaigiCrossCheckTest : public ::testing::TestWithParam<Check> {};

TEST_P(ItaigiCrossCheckTest, DiffersOnlyWhereExplained) {
  ASSERT_EQ(rows().size(), 19775u) << "data/itaigi/itaigi.csv unreadable";
  constexpr std::size_t kShown = 20;
  const Check& check = GetParam();
  std::vector<std::pair<std::size_t, Compared>> differences;
  for (const Row& row : rows()) {
    Compared c = check.compare(row);
    if (unicode::nfc(c.ours) != unicode::nfc(c.theirs)) differences.emplace_back(row.line, c);
  }
  std::ostringstream report;
  report << check.name << ": " << differences.size() << " of " << rows().size() << " rows differ\n";
  for (std::size_t i = 0; i < differences.size() && i < kShown; ++i) {
    const auto& [line, c] = differences[i];
    report << "  line " << line << ": " << c.source << "\n    ours:   " << c.ours
           << "\n    theirs: " << c.theirs << "\n";
  }
  std::cout << report.str();
  EXPECT_LE(differences.size(), check.explained);
}

INSTANTIATE_TEST_SUITE_P(Itaigi, ItaigiCrossCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace hoana::phonetics
