#include "engine/phonetics/normalization.h"

#include "engine/phonetics/strings.h"
#include "engine/phonetics/tables.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::normalization {

bool is_combining_tone_mark(char32_t c) { return tables::tone_of_combining(c).has_value(); }

bool has_tone_marks(std::string_view text) {
  if (unicode::is_ascii(text)) return false;
  const std::string decomposed = unicode::nfd(text);
  for (auto item : unicode::code_points(decomposed)) {
    if (is_combining_tone_mark(item.code_point)) return true;
  }
  return false;
}

std::string hoana_unicode_base_form(std::string_view text) {
  static constexpr strings::Replacement kNasals[] = {{"\u1D3A", "nn"}, {"\u207F", "nn"}};
  const std::string decomposed = unicode::nfd(strings::replace_in_order(text, kNasals));
  return strings::replace_all(decomposed, "\u0358", "o");
}

}  // namespace hoana::phonetics::normalization
