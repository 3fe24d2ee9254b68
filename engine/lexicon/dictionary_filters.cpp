#include "engine/lexicon/dictionary_filters.h"

namespace hoana::lexicon::dictionary_filters {
namespace {

// The source bits as shown: kautian's bit dropped when filtering by subcollection is on and
// the record lies in none of the enabled ones.
std::uint32_t shown_sources(std::uint32_t b, std::uint32_t m, std::uint32_t s) {
  if ((m & kKautianBit) != 0 && (b & kSubcollectionFilterBit) != 0 &&
      (s & ((b >> kSubcollectionShift) & kSubcollectionMask)) == 0) {
    return m & ~kKautianBit;
  }
  return m;
}

}  // namespace

std::optional<std::uint32_t> record_source_test(std::uint32_t enabled_bitmask,
                                                std::uint32_t source_mask,
                                                std::uint32_t subcollection_mask) {
  const std::uint32_t b = enabled_bitmask;
  const std::uint32_t m = source_mask;
  if ((m & kVariantBit) != 0 && (b & kVariantBit) == 0) return std::nullopt;
  if ((m & kKhiinBit) != 0 && (b & kKhiinBit) == 0) return std::nullopt;
  const std::uint32_t shown = shown_sources(b, m, subcollection_mask);
  if (b != kAllSources && (shown & b & kSourceBits) == 0) return std::nullopt;
  return shown;
}

}  // namespace hoana::lexicon::dictionary_filters
