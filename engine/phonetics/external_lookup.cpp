/*
 * Turns a reading into letters followed by tone digits, one hyphen-separated syllable at a time. A
 * syllable's tone comes from a typed final digit if there is one, otherwise from its mark, and
 * both ways meet in one test that drops 1 and 4: "tâi-oan1" becomes "tai5-oan".
 */
#include "engine/phonetics/external_lookup.h"

#include "engine/phonetics/normalization.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::external_lookup {

std::string syllable_in_digit_tone(std::string_view s) {
  const std::string base = normalization::hoana_unicode_base_form(s);
  syllable::BaseTone parts;
  if (!base.empty() && unicode::is_ascii_digit(static_cast<unsigned char>(base.back()))) {
    parts = {unicode::nfc(std::string_view(base).substr(0, base.size() - 1)),
             std::string(1, base.back())};
  } else {
    parts = syllable::strip_tone_mark(base);
  }
  if (parts.tone.empty() || parts.tone == "1" || parts.tone == "4") return parts.base;
  return parts.base + parts.tone;
}

std::string digit_tone_form(std::string_view reading) {
  const std::string r = unicode::to_lower(reading);
  std::string out;
  out.reserve(r.size() + 8);
  std::size_t start = 0;
  while (true) {
    const std::size_t hyphen = r.find('-', start);
    // After the last hyphen the length passed here is far too large, and substr cuts it to what is
    // left.
    out += syllable_in_digit_tone(std::string_view(r).substr(start, hyphen - start));
    if (hyphen == std::string::npos) break;
    out += '-';
    start = hyphen + 1;
  }
  return out;
}

}  // namespace hoana::phonetics::external_lookup
