// The user's words as the whole-sentence walk finds them inside a text: the custom entries and
// learned phrases filed under one span's lookup text, from stores the composing engine never
// opens itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/lexicon/continuous/fetch_ctx.h"
#include "engine/phonetics/input_mode.h"

namespace hoana::composing::api {

// At most this many entries of each kind per span, the limits of the list's own user rows: a
// span then costs the same lookup however many words the user keeps, and the walk takes one
// best word of a span whatever number share its key.
inline constexpr std::size_t kCustomPerSpan = 20;
inline constexpr std::size_t kLearnedPerSpan = 5;

class SpanUserWords {
 public:
  virtual ~SpanUserWords() = default;
  // Changes whenever the words do: what was ranked with one serial stands for the same words.
  virtual std::uint64_t serial() const = 0;
  virtual bool empty() const = 0;
  // Appends the entries filed under lookup_text (the mode's namespace prefix and a toneless
  // span, as the walk's own index files them), at most kCustomPerSpan and kLearnedPerSpan.
  virtual void find(std::string_view lookup_text, phonetics::InputMode mode,
                    std::vector<lexicon::continuous::CustomEntry>& custom,
                    std::vector<lexicon::continuous::LearnedEntry>& learned) const = 0;
};

}  // namespace hoana::composing::api
