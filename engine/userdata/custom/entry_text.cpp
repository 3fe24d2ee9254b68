/*
 * Tests a row's reading and then its Han text by the same rule, and reports the first flaw as an
 * error naming the field.
 */
#include "engine/userdata/custom/entry_text.h"

#include <string_view>

#include "engine/phonetics/unicode.h"

namespace hoana::userdata::custom_dictionary {

namespace {

using Field = CustomDictionaryError::Field;
using Flaw = CustomDictionaryError::Flaw;

std::optional<Flaw> flaw_of(std::string_view text) {
  // Tested first, so a text both broken and too long reports LineBreak.
  if (text.find_first_of("\r\n") != std::string_view::npos) return Flaw::LineBreak;
  // Bytes first: no text of fewer bytes has more characters.
  if (text.size() > kMaxEntryCharacters &&
      phonetics::unicode::code_point_count(text) > kMaxEntryCharacters) {
    return Flaw::TooLong;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CustomDictionaryError> unfit_text(const CustomDictionaryRow& stored) {
  for (const auto& [field, text] : {std::pair{Field::Reading, std::string_view(stored.roman)},
                                    std::pair{Field::HanText, std::string_view(stored.hanzi)}}) {
    if (auto flaw = flaw_of(text)) {
      return CustomDictionaryError::unfit(field, *flaw, kMaxEntryCharacters);
    }
  }
  return std::nullopt;
}

}  // namespace hoana::userdata::custom_dictionary
