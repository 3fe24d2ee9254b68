/*
 * Derives the toneless texts that user words are filed under and remembers them per thread.
 * user_word_key answers from a memo picked by mode and conversion, and put_filing_keys builds on
 * it to append one or two texts for a reading, or nothing when the reading has no key.
 */
#include "engine/composing/kept/user_word_keys.h"

#include <array>

#include "engine/composing/shadow.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/text_memo.h"

namespace hoana::composing::kept {

std::optional<std::string> user_word_key(std::string_view reading, phonetics::InputMode mode,
                                         bool from_tl_to_poj) {
  using phonetics::InputMode;
  thread_local std::array<phonetics::TextMemo, 5> by_mode;
  // Slots 0 to 3 go by the mode's number and slot 4 to converted readings, because the same
  // reading can give another key once converted.
  phonetics::TextMemo& memo = by_mode[from_tl_to_poj ? 4 : static_cast<std::size_t>(mode) % 4];
  const std::string& key = memo.get(reading, [&](std::string_view text) {
    if (from_tl_to_poj) {
      const std::string poj = phonetics::api::tl_display_to_poj_display(text);
      // The memo stores plain strings, so an absent key is kept as an empty one and turned back
      // into nullopt below.
      return shadow::custom_toneless_key(poj, InputMode::Poj).value_or(std::string());
    }
    return shadow::custom_toneless_key(text, mode).value_or(std::string());
  });
  // A key is never empty: it holds at least one letter.
  if (key.empty()) return std::nullopt;
  return key;
}

void put_filing_keys(std::string_view reading, phonetics::InputMode mode, bool learned,
                     std::vector<std::string>& keys) {
  using phonetics::InputMode;
  const bool poj = learned && mode == InputMode::Poj;
  std::optional<std::string> key = user_word_key(reading, mode, poj);
  if (!key) return;
  const std::string_view prefix = shadow::namespace_prefix(poj ? InputMode::Poj : mode);
  // The alias is worked out on the spelling after the mode's prefix, which is then put back in
  // front of it.
  const std::optional<std::string> alias =
      phonetics::syllable::nasal_oo_alias_spelling(std::string_view(*key).substr(prefix.size()));
  if (alias) keys.push_back(std::string(prefix) + *alias);
  // Moved last, as the alias above is derived from a view into this string.
  keys.push_back(std::move(*key));
}

}  // namespace hoana::composing::kept
