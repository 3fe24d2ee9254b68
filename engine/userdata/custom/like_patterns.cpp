/*
 * Escapes a filter for LIKE and wraps it in percent signs, once with tone marks and once as typed.
 */
#include "engine/userdata/custom/like_patterns.h"

#include "engine/phonetics/api.h"

namespace hoana::userdata::custom_dictionary {

std::string escaped_for_like(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The filter 50%_a becomes 50\%\_a, matched literally.
    if (c == '\\' || c == '%' || c == '_') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

FilterPatterns filter_patterns(std::string_view filter) {
  return {"%" + escaped_for_like(phonetics::api::tone_digits_to_marks(filter)) + "%",
          "%" + escaped_for_like(filter) + "%"};
}

}  // namespace hoana::userdata::custom_dictionary
