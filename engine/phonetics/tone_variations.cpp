/*
 * Builds the table of tone-marked variants for one romanisation. build_variations makes the marked
 * forms of one unit, and build_mode_map files them under the unit's lower-case and upper-case
 * keys, with a capitalised key as well for two-letter units. Upper-case forms are derived from the
 * lower-case ones, so the lists under related keys share one tone order.
 */
#include "engine/phonetics/tone_variations.h"

#include <array>

#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::tone_variations {
namespace {

std::vector<std::string> mapped(const std::vector<std::string>& forms, auto&& transform) {
  std::vector<std::string> out;
  out.reserve(forms.size());
  for (const std::string& form : forms) out.push_back(transform(form));
  return out;
}

std::vector<std::string> upper_all(const std::vector<std::string>& forms) {
  return mapped(forms, [](const std::string& f) { return unicode::to_upper(f); });
}

void append(std::vector<std::string>& to, std::vector<std::string> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<std::string> build_variations(std::string_view base, std::string_view suffix,
                                          Mode mode) {
  static constexpr std::array<std::string_view, 7> kTones = {"2", "3", "5", "6", "7", "8", "9"};
  std::vector<std::string> forms;
  for (std::string_view tone : kTones) {
    // The two romanisations differ here in the mark of tone 9 alone, which is replaced below for
    // Tâi-lô.
    std::string_view mark = tables::combining_of_tone(tone);
    if (tone == "9" && mode != Mode::Poj) mark = tables::tl_tone_mark(tone);
    if (mark.empty()) continue;
    // The mark goes between base and suffix, so it lands on the first letter: o, acute and o
    // compose to óo.
    std::string form(base);
    form.append(mark).append(suffix);
    forms.push_back(unicode::nfc(form));
  }
  return forms;
}

// Raises the first code point only. In a composed óo that is the ó with its mark, giving Óo; where
// no composed letter exists it is the bare letter, and the mark follows unchanged.
std::string uppercase_first_only(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t first = unicode::first_code_point(text).length;
  return unicode::to_upper(text.substr(0, first)).append(text.substr(first));
}

void insert_digraph(VariationMap& map, std::string_view first, std::string_view second, Mode mode) {
  const std::string pair = std::string(first).append(second);
  std::vector<std::string> forms = build_variations(first, second, mode);
  map.insert_or_assign(unicode::to_upper(pair), upper_all(forms));
  map.insert_or_assign(uppercase_first_only(pair),
                       mapped(forms, [](const std::string& f) { return uppercase_first_only(f); }));
  // Stored last because it moves forms away, and both entries above are derived from it.
  map.insert_or_assign(pair, std::move(forms));
}

VariationMap build_mode_map(Mode mode) {
  VariationMap map;
  for (std::string_view vowel : {"a", "e", "i", "o", "u"}) {
    std::vector<std::string> forms = build_variations(vowel, "", mode);
    map.insert_or_assign(unicode::to_upper(vowel), upper_all(forms));
    map.insert_or_assign(std::string(vowel), std::move(forms));
  }
  if (mode == Mode::Poj) {
    std::vector<std::string> forms = build_variations("o", "\u0358", mode);
    map.insert_or_assign("O\u0358", upper_all(forms));
    map.insert_or_assign("o\u0358", std::move(forms));
  } else {
    insert_digraph(map, "o", "o", mode);
  }
  for (std::string_view nasal : {"n", "m"}) {
    std::vector<std::string> forms = build_variations(nasal, "", mode);
    // Appends through operator[], which creates the entry if the key is new.
    append(map[unicode::to_upper(nasal)], upper_all(forms));
    append(map[std::string(nasal)], std::move(forms));
  }
  insert_digraph(map, "n", "g", mode);
  // The nasal marker follows the toned forms of n; the capital N gets no such entry.
  map["n"].push_back("\u207F");
  return map;
}

}  // namespace hoana::phonetics::tone_variations
