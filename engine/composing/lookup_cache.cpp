/*
 * Decides when the lookups kept between keys must go, and builds the text they are filed under.
 * use_for compares the installed set, mask and mode and empties the whole cache on a difference;
 * use_rows drops the ranked candidates alone. lattice_for also fills the shared syllable ends,
 * which stay when a new text replaces the lattice.
 */
#include "engine/composing/lookup_cache.h"

#include <charconv>
#include <iterator>

namespace hoana::composing::conversion {

namespace {

// A cache that grows past this many spans (or syllable contexts) is started again.
constexpr std::size_t kMaxSpans = 4096;
constexpr std::size_t kMaxSyllableContexts = 65536;

void put_number(std::string& out, std::uint64_t n) {
  char digits[24];
  out.append(digits, std::to_chars(std::begin(digits), std::end(digits), n).ptr);
  out += ',';
}

}  // namespace

void LookupCache::use_for(std::uint64_t install_serial, std::uint32_t mask,
                          phonetics::InputMode mode) {
  // Sizes are tested only here, so a map can pass its limit until the next call. On the first call
  // install_serial_ is empty and equals no number, so the arguments are recorded.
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

void LookupCache::use_rows(const ranking::score::FrequencyMap& rows) {
  if (rows_ && rows_->by_display == rows.by_display) return;
  best.clear();
  rows_ = rows;
}

const shadow::ShadowLattice& LookupCache::lattice_for(std::string_view text,
                                                      const shadow::SyllableInventory& inventory) {
  // The returned reference lasts until use_for resets the lattice or another text replaces it.
  if (!lattice_ || lattice_text_ != text) {
    lattice_ = shadow::build_shadow_lattice_with_barriers(
        text, inventory, phonetics::InputMode::Tps, &syllable_ends);
    lattice_text_ = std::string(text);
  }
  return *lattice_;
}

std::string LookupCache::key_of(const shadow::SpanKey& key, std::uint32_t raw_start,
                                std::uint32_t raw_end) {
  std::string out;
  key_of(key, raw_start, raw_end, out);
  return out;
}

void LookupCache::key_of(const shadow::SpanKey& key, std::uint32_t raw_start, std::uint32_t raw_end,
                         std::string& out) {
  // A comma ends each number, so 1,12 and 11,2 differ: key "ab" over 0 to 2 with boundary 1 gives
  // "ab", a zero byte, "0,2,|1,|" and the tone pin.
  out = key.key;
  out += '\0';
  put_number(out, raw_start);
  put_number(out, raw_end);
  out += '|';
  for (const std::size_t b : key.key_boundaries) put_number(out, b);
  out += '|';
  key.tone_pin.append_identity(out);
}

}  // namespace hoana::composing::conversion
