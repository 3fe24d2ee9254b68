/*
 * Looks up initials, finals and tone marks in the constant arrays of the header. The two
 * membership sets are built on the first call and kept for the life of the program; their views
 * point at string literals, so they stay valid. Tone lookups read the arrays directly.
 */
#include "engine/phonetics/tables.h"

#include <unordered_set>

namespace hoana::phonetics::tables {
namespace {

template <std::size_t N>
std::unordered_set<std::string_view> set_of(const std::array<std::string_view, N>& rows) {
  return std::unordered_set<std::string_view>(rows.begin(), rows.end());
}

}  // namespace

bool is_tl_initial(std::string_view text) {
  static const auto initials = set_of(TL_INITIALS);
  return initials.contains(text);
}

bool is_tl_final(std::string_view text) {
  static const auto finals = set_of(TL_FINALS);
  return finals.contains(text);
}

std::optional<std::string_view> poj_initial_from_tl(std::string_view initial) {
  for (const auto& row : POJ_INITIAL_FROM_TL) {
    if (row.tl == initial) return row.poj;
  }
  return std::nullopt;
}

std::optional<std::string_view> tone_of_combining(char32_t mark) {
  // The marks all lie in U+0300..U+030D, so one range test rejects nearly every code point.
  if (mark < 0x300 || mark > 0x30D) return std::nullopt;
  for (const auto& row : COMBINING_TO_TONE_NUM) {
    if (row.mark == mark) return row.tone;
  }
  return std::nullopt;
}

std::string_view combining_of_tone(std::string_view tone) {
  if (tone.size() != 1 || tone[0] < '1' || tone[0] > '9') return {};
  // The digit is used as an index, "5" reading row 4, so the rows must stay in order from 1 to 9.
  return TONE_NUM_TO_COMBINING[static_cast<std::size_t>(tone[0] - '1')].mark;
}

std::string_view tl_tone_mark(std::string_view tone) {
  // The shared table holds the breve for tone 9, so Tâi-lô has to be answered before it is
  // consulted.
  if (tone == "9") return "\u030B";
  return combining_of_tone(tone);
}

std::string_view poj_tone_mark(std::string_view tone) { return combining_of_tone(tone); }

}  // namespace hoana::phonetics::tables
