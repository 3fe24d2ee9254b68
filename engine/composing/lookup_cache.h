// The per-span lookups of one composition, so that a key does not look up again what the
// previous key already did. Kept only while the dictionaries, the source mask, the input mode
// and the user's frequency rows stay the same; answers equal a fresh lookup's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/composing/continuous.h"
#include "engine/composing/shadow.h"
#include "engine/lexicon/continuous.h"
#include "engine/ranking/score.h"
#include "engine/text/text_map.h"

namespace hoana::composing::conversion {

class LookupCache {
 public:
  // Drops everything unless it was read from the same installed set, mask and mode.
  void use_for(std::uint64_t install_serial, std::uint32_t mask, phonetics::InputMode mode);
  // Drops the best candidates unless they were ranked with these rows.
  void use_rows(const ranking::score::FrequencyMap& rows);

  // The text of everything a lookup of the span reads besides the context.
  // The phonetic-symbol lattice of text, built once while the text stays the same.
  const shadow::ShadowLattice& lattice_for(std::string_view text,
                                           const shadow::SyllableInventory& inventory);

  static std::string key_of(const shadow::SpanKey& key, std::uint32_t raw_start,
                            std::uint32_t raw_end);
  // The same in place of out's text, so that a kept buffer serves every lookup of a walk.
  static void key_of(const shadow::SpanKey& key, std::uint32_t raw_start, std::uint32_t raw_end,
                     std::string& out);

  text::TextMap<std::vector<std::string>> homophones;
  text::TextMap<std::optional<lexicon::continuous::BestCandidate>> best;
  syllabifier::SingleEnds::Shared syllable_ends;
  text::TextMap<std::optional<std::size_t>> unknown_counts;
  continuous::EdgeKeys edge_keys;

 private:
  std::optional<std::uint64_t> install_serial_;
  std::uint32_t mask_ = 0;
  phonetics::InputMode mode_ = phonetics::InputMode::Tps;
  std::optional<ranking::score::FrequencyMap> rows_;
  std::string lattice_text_;
  std::optional<shadow::ShadowLattice> lattice_;
};

}  // namespace hoana::composing::conversion
