// The per-span lookups of one composition's phonetic-symbol conversion, so that a key does not
// look up again what the previous key already did. Kept only while the dictionaries, the source
// mask and the input mode stay the same, a span's best word only while the user's frequency
// rows stay the same or hold no row of its words; answers equal a fresh lookup's. Spans are
// kept by their best-word key (see best_words.h), syllable ends and unknown counts by the text
// around them, edges by everything their keys read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/composing/kept/best_words.h"
#include "engine/composing/kept/edge_keys.h"
#include "engine/composing/kept/key_text.h"
#include "engine/composing/kept/reached_rows.h"
#include "engine/composing/kept/walk_reads.h"
#include "engine/composing/shadow.h"
#include "engine/lexicon/continuous.h"
#include "engine/ranking/score.h"
#include "engine/text/text_map.h"

namespace hoana::composing::kept {

class ConversionLookups {
 public:
  // Drops everything unless it was read from the same installed set, mask and mode.
  void use_for(std::uint64_t install_serial, std::uint32_t mask, phonetics::InputMode mode);
  // Drops the best candidates that these rows might rank otherwise: all that read a usage row
  // (and so the clock) when the rows changed, and those of whose words these rows hold one.
  void use_rows(const ranking::score::FrequencyMap& rows);
  // The walk's lookup of each span's best word, ranked under ctx (whose rows use_rows() was
  // given) when missing and kept, with the words it was ranked by when with_words (a best
  // word kept without them goes with any change of rows). ctx must outlive it.
  continuous::BestCandidateLookup best_lookup(const continuous::ContinuousFetchCtx& ctx,
                                              bool with_words);

  // The phonetic-symbol lattice of text, built once while the text stays the same.
  const shadow::ShadowLattice& lattice_for(std::string_view text,
                                           const shadow::SyllableInventory& inventory);

  // The words of an edge's span, by the span's best-word key: made by make when missing.
  template <typename Make>
  const std::vector<std::string>& homophones_for(const continuous::EdgeRef& edge, Make&& make) {
    return kept_value(homophones, best_key(edge.lookup->key, edge.raw_start, edge.raw_end),
                      std::forward<Make>(make));
  }

  text::TextMap<std::vector<std::string>> homophones;
  kept::SingleEnds::Shared syllable_ends;
  UnknownCounts unknown_counts;
  EdgeKeys edge_keys;

 private:
  // A span's best word and the displayed words its ranking read the rows of, when known.
  struct RankedBest {
    std::optional<lexicon::continuous::BestCandidate> best;
    std::optional<SpanWords> words;
  };

  text::TextMap<RankedBest> best_;
  std::optional<std::uint64_t> install_serial_;
  std::uint32_t mask_ = 0;
  phonetics::InputMode mode_ = phonetics::InputMode::Tps;
  std::optional<ranking::score::FrequencyMap> rows_;
  std::string lattice_text_;
  std::optional<shadow::ShadowLattice> lattice_;
};

}  // namespace hoana::composing::kept
