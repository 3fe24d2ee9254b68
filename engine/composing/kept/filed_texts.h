// The user words a set of rows files for the walk under each lookup text, and the texts under
// which two sets file different words. The walk reads the user words of an edge only through
// the words filed under its lookup text, so an edge read with one set reads the same with the
// other under any text not among those.
#pragma once

#include <bitset>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/lexicon/continuous/fetch_ctx.h"
#include "engine/phonetics/input_mode.h"
#include "engine/text/text_map.h"

namespace hoana::composing::kept {

// Each lookup text with the words filed under it, by their content in the walk's order.
using FiledWords = text::TextMap<std::string>;

FiledWords filed_words(std::span<const lexicon::continuous::CustomEntry> custom,
                       std::span<const lexicon::continuous::LearnedEntry> learned,
                       phonetics::InputMode mode);

class ChangedTexts {
 public:
  ChangedTexts(const FiledWords& before, const FiledWords& after);

  bool holds(std::string_view lookup_text) const { return changed_.contains(lookup_text); }
  // False only when no changed text is `size` bytes long: most edges are told apart by that.
  bool may_hold(std::size_t size) const { return sizes_.test(size % sizes_.size()); }

 private:
  text::TextMap<bool> changed_;
  std::bitset<256> sizes_;
};

}  // namespace hoana::composing::kept
