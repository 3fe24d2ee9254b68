/*
 * Builds the case tables of both romanisations by putting each tone's combining mark on each base
 * letter group and composing the result, so that lookups match composed text. The upper-to-lower
 * tables are the forward ones turned round. Each table is built on first use, the reversed ones
 * asking for their forward table first, and then stays for the rest of the run.
 */
#include "engine/phonetics/case_tables.h"

#include <array>
#include <string_view>

#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::case_tables {
namespace {

// Tones 1 and 4 are missing because they are written without a mark.
constexpr std::array<std::string_view, 7> kMarkedTones = {"2", "3", "5", "6", "7", "8", "9"};

// Each base with each tone's mark right after its first letter; upper case raises only that
// letter, so "oo" gives Óo.
CaseTable lower_to_upper(bool poj) {
  static constexpr std::array<std::string_view, 8> kTlBases = {"a",  "e", "i", "o",
                                                               "oo", "u", "n", "m"};
  static constexpr std::array<std::string_view, 8> kPojBases = {"a",       "e", "i", "o",
                                                                "o\u0358", "u", "n", "m"};
  CaseTable table;
  for (std::string_view base : poj ? kPojBases : kTlBases) {
    const std::string_view first = base.substr(0, 1);
    const std::string_view rest = base.substr(1);
    const bool nasal = first == "n" || first == "m";
    for (std::string_view tone : kMarkedTones) {
      std::string_view mark = poj ? tables::poj_tone_mark(tone) : tables::tl_tone_mark(tone);
      // On n and m, tone 9 takes the Tâi-lô mark even in the Pe̍h-ōe-jī table.
      if (poj && nasal && tone == "9") mark = tables::tl_tone_mark(tone);
      std::string lower(first);
      // The mark must come before the rest: o, acute, o composes to óo, whereas a mark after "oo"
      // would land on the second o.
      lower.append(mark).append(rest);
      std::string upper = unicode::to_upper(first);
      upper.append(mark).append(rest);
      table.emplace(unicode::nfc(lower), unicode::nfc(upper));
    }
  }
  return table;
}

CaseTable reversed(const CaseTable& table) {
  CaseTable out;
  for (const auto& [lower, upper] : table) out.emplace(upper, lower);
  return out;
}

}  // namespace

const CaseTable& tl_lower_to_upper() {
  static const CaseTable table = lower_to_upper(false);
  return table;
}

const CaseTable& tl_upper_to_lower() {
  static const CaseTable table = reversed(tl_lower_to_upper());
  return table;
}

const CaseTable& poj_lower_to_upper() {
  static const CaseTable table = lower_to_upper(true);
  return table;
}

const CaseTable& poj_upper_to_lower() {
  static const CaseTable table = reversed(poj_lower_to_upper());
  return table;
}

}  // namespace hoana::phonetics::case_tables
