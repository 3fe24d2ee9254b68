// Dictionary sources: their bits in the record-source bitmask, the test every dictionary record
// passes before it is shown, and the bitmasks built from the user's source switches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace hoana::engine {
class DictionarySourceToggles;
enum DictionarySourceCode : int;
}  // namespace hoana::engine

namespace hoana::lexicon::dictionary_filters {

// Bits of the record-source bitmask. Bits 0-11 are the sources in the order of SOURCES.
inline constexpr std::uint32_t kKautianBit = 0x1;
inline constexpr std::uint32_t kKhiinBit = 0x200;
inline constexpr std::uint32_t kSourceBits = 0xFFF;
inline constexpr std::uint32_t kVariantBit = 1u << 12;
// Set while kautian subcollection filtering is on, always together with kMainCollectionBit.
inline constexpr std::uint32_t kSubcollectionFilterBit = 1u << 13;
// Bit 14 pairs with bit 0 of a record's subcollection_mask, 15-26 with its bits 1-12.
inline constexpr std::uint32_t kMainCollectionBit = 1u << 14;
inline constexpr int kSubcollectionShift = 14;
inline constexpr std::uint32_t kSubcollectionMask = 0x1FFF;
// Every source, without any filtering.
inline constexpr std::uint32_t kAllSources = 0xFFFFFFFF;

// The test applied to a dictionary record (its source_mask and subcollection_mask) under the
// record-source bitmask enabled_bitmask: nullopt when the record is hidden, otherwise the
// record's source mask as shown, without the kautian bit when the record is kautian's but none
// of its subcollections is enabled.
std::optional<std::uint32_t> record_source_test(std::uint32_t enabled_bitmask,
                                                std::uint32_t source_mask,
                                                std::uint32_t subcollection_mask);

// One dictionary source: its protocol code, its bit in the record-source bitmask and its switch
// in the user's toggles.
struct Source {
  engine::DictionarySourceCode code;
  std::uint32_t bit;
  bool (engine::DictionarySourceToggles::*is_on)() const;
};

// Every dictionary source, in the order in which sources are listed.
extern const std::array<Source, 12> SOURCES;

// The record-source bitmask of the toggles: the enabled sources, variant spellings, and when
// kautian is on with subcollection toggles present, the subcollection filter and its switches.
std::uint32_t dictionary_filter_bitmask(const engine::DictionarySourceToggles& toggles);

// The bitmask of the nine sources that "association.bin" tells apart (bits 0-8), or
// kAllSources when all nine are on.
std::uint32_t association_bitmask(const engine::DictionarySourceToggles& toggles);

// The switches as a new user finds them, with the settings' default for every one: kautian,
// hoanatv, kungge, stti, khpoo, lkk, dev and every kautian subcollection on; ihoana, sitbut,
// taihoa, taijit, variant spellings and khiin off.
engine::DictionarySourceToggles default_source_toggles();

// dictionary_filter_bitmask(default_source_toggles()): the records a new user sees.
std::uint32_t default_filter_bitmask();

// The codes of the sources set in source_bits, in SOURCES order (variant spellings have none).
std::vector<engine::DictionarySourceCode> source_codes(std::uint32_t source_bits);

}  // namespace hoana::lexicon::dictionary_filters
