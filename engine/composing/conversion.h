// The continuous conversion of phonetic-symbol input: the raw buffer read as a chain of words,
// each covering a raw span. Only the pieces the state machine reads are here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composing/nailed_segment.h"
#include "engine/ranking/score.h"

namespace hoana::engine {
class AppConfig;
}
namespace hoana::lexicon::syllable_inventory {
class SyllableInventory;
}

namespace hoana::composing::kept {
class ConversionLookups;
}

namespace hoana::composing::conversion {

struct ConvertedSegment {
  std::string display;      // the Hanji, or the typed symbols without spaces
  std::string association;  // the chosen word's canonical reading
  std::optional<std::string> hanji;
  std::size_t start = 0;  // byte span [start, end) of the raw buffer
  std::size_t end = 0;
  std::uint8_t syllable_count = 0;

  // The segment fixed as shown, appended after `nailed`.
  api::NailedSegment nailed_as_shown(std::string_view raw,
                                     std::span<const api::NailedSegment> nailed) const;
  bool operator==(const ConvertedSegment&) const = default;
};

struct Conversion {
  std::vector<ConvertedSegment> segments;  // in raw order, not overlapping
  std::uint32_t mask = 0;                  // the dictionary sources it was built with

  // The end of the last segment; 0 without segments.
  std::size_t closed_end() const;
  // Pieces covering raw[..position]: the segments that end by then, with raw pieces (no Hanji,
  // display without spaces) in the gaps.
  std::vector<ConvertedSegment> pieces_before(std::string_view raw, std::size_t position) const;
  bool operator==(const Conversion&) const = default;
};

// How the conversion reads the user's usage; the dispatcher implements it over the stores.
class ConversionFrequency {
 public:
  virtual ~ConversionFrequency() = default;
  virtual ranking::score::FrequencyMap rows_for_words(std::span<const std::string> words) = 0;
  virtual std::uint64_t now_ms() = 0;
};

// The conversion of raw[..end] (phonetic symbols), from the installed dictionaries under their
// read lock: none without an end, a dictionary, a syllable inventory, a shadow that reaches the
// end or a path. The cache, when given, answers the span lookups it already holds.
std::optional<std::vector<ConvertedSegment>> convert(std::string_view raw,
                                                     std::optional<std::size_t> end,
                                                     std::uint32_t mask,
                                                     ConversionFrequency* frequency,
                                                     kept::ConversionLookups* cache = nullptr);
// Raw positions at which a typed syllable is closed, in lattice edge order (repeats kept).
// cache: syllable ends kept from earlier keys, or none.
std::vector<std::size_t> closing_ends(
    std::string_view raw, const lexicon::syllable_inventory::SyllableInventory& inventory,
    kept::ConversionLookups* cache = nullptr);
// The segments an edit of raw[edit_start..old_end] into raw[edit_start..new_end] leaves valid,
// the later ones moved by the change of length.
std::vector<ConvertedSegment> words_outside_the_edit(std::span<const ConvertedSegment> segments,
                                                     std::size_t edit_start, std::size_t old_end,
                                                     std::size_t new_end);

// Phonetic symbols anywhere in what was typed, nailed or not; the input mode does not count.
bool is_requested_for_composition(std::span<const api::NailedSegment> nailed,
                                  std::string_view raw_input);

}  // namespace hoana::composing::conversion
