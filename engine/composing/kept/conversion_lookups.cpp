#include "engine/composing/kept/conversion_lookups.h"

namespace hoana::composing::kept {

namespace {

// A cache that grows past this many spans (or syllable contexts) is started again.
constexpr std::size_t kMaxSpans = 4096;
constexpr std::size_t kMaxSyllableContexts = 65536;

}  // namespace

void ConversionLookups::use_for(std::uint64_t install_serial, std::uint32_t mask,
                                phonetics::InputMode mode) {
  const bool same = install_serial_ == install_serial && mask_ == mask && mode_ == mode &&
                    homophones.size() < kMaxSpans && best.size() < kMaxSpans &&
                    syllable_ends.size() < kMaxSyllableContexts &&
                    unknown_counts.size() < kMaxSpans && edge_keys.size() < kMaxSpans;
  if (same) return;
  homophones.clear();
  best.clear();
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
  best.clear();
  rows_ = rows;
}

const shadow::ShadowLattice& ConversionLookups::lattice_for(
    std::string_view text, const shadow::SyllableInventory& inventory) {
  if (!lattice_ || lattice_text_ != text) {
    lattice_ = shadow::build_shadow_lattice_with_barriers(
        text, inventory, phonetics::InputMode::Tps, &syllable_ends);
    lattice_text_ = std::string(text);
  }
  return *lattice_;
}

}  // namespace hoana::composing::kept
