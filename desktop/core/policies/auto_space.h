// The automatic space after a committed word: whether one is earned, and how text typed right
// after a commit takes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace hoana::desktop_core::policies::auto_space {

// A committed text earns a space unless it is empty or ends in a hyphen, which joins the next
// word.
bool should_append_space(std::string_view committed);

struct AugmentedInsert {
  std::string text;
  // The text ends with an automatic space, or is a single space.
  bool ends_with_auto_space = false;
  bool operator==(const AugmentedInsert&) const = default;
};

// The text to insert after committing the composition `preceding`. Punctuation that attaches
// to the word goes before the space (the engine says which does); other text gets the space
// in front.
AugmentedInsert augment_insert(std::string_view text, std::string_view preceding, bool auto_space);

}  // namespace hoana::desktop_core::policies::auto_space
