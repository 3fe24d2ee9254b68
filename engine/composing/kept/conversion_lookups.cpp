/*
 * Keeps conversion results between keys and drops them at two levels: a change of dictionaries,
 * mask or mode empties everything, while a change of usage rows removes only the best words it
 * could affect. For one conversion, use_for comes first, then use_rows, then the lookup that fills
 * in missing spans. Dropping entries invalidates the pointers that earlier lookups returned.
 */
#include "engine/composing/kept/conversion_lookups.h"

#include "engine/text/caches.h"

namespace hoana::composing::kept {

namespace {

// A cache that grows past this many spans (or syllable contexts) is started again.
constexpr std::size_t kMaxSpans = 4096;
constexpr std::size_t kMaxSyllableContexts = 65536;

}  // namespace

void ConversionLookups::use_for(std::uint64_t install_serial, std::uint32_t mask,
                                phonetics::InputMode mode) {
  // A full map counts as a change: 4096 kept homophone spans empty the other maps too. Sizes are
  // checked only here, so a map can pass its limit between calls. With caches off, every call
  // clears.
  const bool same = text::caches_on() && install_serial_ == install_serial && mask_ == mask &&
                    mode_ == mode && homophones.size() < kMaxSpans && best_.size() < kMaxSpans &&
                    syllable_ends.size() < kMaxSyllableContexts &&
                    unknown_counts.size() < kMaxSpans && edge_keys.size() < kMaxSpans;
  if (same) return;
  homophones.clear();
  best_.clear();
  syllable_ends.clear();
  unknown_counts.clear();
  edge_keys.clear();
  rows_.reset();
  lattice_.reset();
  install_serial_ = install_serial;
  mask_ = mask;
  mode_ = mode;
}

void ConversionLookups::use_rows(const ranking::score::FrequencyMap& rows) {
  if (rows_ && rows_->by_display == rows.by_display) return;
  if (!rows_) {
    // With no earlier rows to compare against, as after use_for has reset them, no kept word can
    // be shown to stand.
    best_.clear();
  } else {
    // A span none of whose words has a usage row, before or now, read neither rows nor clock:
    // its best word stands. Most of a lattice's spans are such, and a key that adds a syllable
    // changes the rows of the words asked for.
    const ranking::context::ContextRanks no_ranks;
    const RowWords before(*rows_, no_ranks);
    const RowWords now(rows, no_ranks);
    const auto read_rows = [&](const std::optional<SpanWords>& known) {
      // Without its list of words an entry cannot be checked against the rows, so it is dropped.
      if (!known) return true;
      const SpanWords& words = *known;
      for (std::size_t i = 0; i < words.words().size(); ++i) {
        const std::size_t hash = words.hashes()[i];
        const std::string& word = words.words()[i];
        // The hash test spares most map lookups, and contains decides. Both sets of rows matter: a
        // word that had a row before and has none now was ranked with a boost it no longer gets.
        if ((before.may_hold(hash) && rows_->by_display.contains(word)) ||
            (now.may_hold(hash) && rows.by_display.contains(word))) {
          return true;
        }
      }
      return false;
    };
    std::erase_if(best_, [&](const auto& entry) { return read_rows(entry.second.words); });
  }
  // Replaced only after the sweep, which still reads the old rows.
  rows_ = rows;
}

continuous::BestCandidateLookup ConversionLookups::best_lookup(
    const continuous::ContinuousFetchCtx& ctx, bool with_words) {
  return kept_best_lookup(
      best_,
      [&ctx, with_words](const lexicon::continuous::SpanKey& query, const shadow::SpanKey& key,
                         const lexicon::continuous::MatchedUserWords& matched) {
        RankedBest ranked;
        if (with_words) {
          std::vector<std::string> displays;
          ranked.best = lexicon::continuous::best_candidate_for_key_with_barriers(
              query, key.key_boundaries, key.tone_pin, matched, ctx, displays);
          // An empty list still counts as known, so a span that displayed no words survives a
          // change of rows.
          ranked.words.emplace(std::move(displays));
        } else {
          ranked.best = lexicon::continuous::best_candidate_for_key_with_barriers(
              query, key.key_boundaries, key.tone_pin, matched, ctx);
        }
        return ranked;
      },
      [](const RankedBest& ranked) { return ranked.best ? &*ranked.best : nullptr; });
}

const shadow::ShadowLattice& ConversionLookups::lattice_for(
    std::string_view text, const shadow::SyllableInventory& inventory) {
  // Only the text is compared, not the inventory, so a lattice stands until the text changes or
  // use_for drops it. The returned reference is good for just as long.
  if (!lattice_ || lattice_text_ != text) {
    lattice_ = shadow::build_shadow_lattice_with_barriers(
        text, inventory, phonetics::InputMode::Tps, &syllable_ends);
    lattice_text_ = std::string(text);
  }
  return *lattice_;
}

}  // namespace hoana::composing::kept
