/*
 * Decides where the automatic space goes when text follows a commit; the checks in augment_insert
 * run in order and the first that applies decides.
 */
#include "desktop/core/policies/auto_space.h"

#include "desktop/core/engine/phonetics.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::policies::auto_space {

namespace unicode = phonetics::unicode;

bool should_append_space(std::string_view committed) {
  return !committed.empty() && committed.back() != '-';
}

AugmentedInsert augment_insert(std::string_view text, std::string_view preceding, bool auto_space) {
  if (!auto_space || text.empty()) return {std::string(text), false};
  // Text that brings its own white space is left alone, and only a single space is reported as
  // automatic.
  if (unicode::has_white_space(text)) return {std::string(text), text == " "};
  if (!should_append_space(preceding)) return {std::string(text), false};
  if (engine::phonetics::is_attaching_punctuation(text)) return {std::string(text) + " ", true};
  return {" " + std::string(text), false};
}

}  // namespace hoana::desktop_core::policies::auto_space
