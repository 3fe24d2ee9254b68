/*
 * Turns the user's source switches into one 32-bit mask and tests dictionary records against it.
 * The SOURCES table ties each switch to its bit and code, and the building of both masks and the
 * listing of codes all walk it in order. Kautian records carry a second mask of subcollections,
 * which can take away their kautian bit before the source test. The default mask is the ordinary
 * mask built from the default switches.
 */
#include "engine/lexicon/dictionary_filters.h"

#include "protos/common.pb.h"

namespace hoana::lexicon::dictionary_filters {

using engine::DictionarySourceToggles;
using engine::KautianSubcollectionToggles;

// Row order matters: the first nine rows are the association sources, and source_codes lists codes
// in this order. The bits of kautian and khiin must stay equal to kKautianBit and kKhiinBit, which
// the record test uses directly.
const std::array<Source, 12> SOURCES = {{
    {engine::DICT_SOURCE_KAUTIAN, 0x1, &DictionarySourceToggles::kautian},
    {engine::DICT_SOURCE_HOANATV, 0x2, &DictionarySourceToggles::hoanatv},
    {engine::DICT_SOURCE_IHOANA, 0x4, &DictionarySourceToggles::ihoana},
    {engine::DICT_SOURCE_SITBUT, 0x8, &DictionarySourceToggles::sitbut},
    {engine::DICT_SOURCE_TAIHOA, 0x10, &DictionarySourceToggles::taihoa},
    {engine::DICT_SOURCE_TAIJIT, 0x20, &DictionarySourceToggles::taijit},
    {engine::DICT_SOURCE_KUNGGE, 0x40, &DictionarySourceToggles::kungge},
    {engine::DICT_SOURCE_STTI, 0x80, &DictionarySourceToggles::stti},
    {engine::DICT_SOURCE_KHPOO, 0x100, &DictionarySourceToggles::khpoo},
    {engine::DICT_SOURCE_KHIIN, 0x200, &DictionarySourceToggles::khiin},
    {engine::DICT_SOURCE_DEV, 0x400, &DictionarySourceToggles::dev},
    {engine::DICT_SOURCE_LKK, 0x800, &DictionarySourceToggles::lkk},
}};

namespace {

// The twelve subcollection switches in field order: bits 15-26 of the record-source bitmask.
constexpr std::array<bool (KautianSubcollectionToggles::*)() const, 12> kSubcollections = {
    &KautianSubcollectionToggles::accent_lukang, &KautianSubcollectionToggles::accent_sansia,
    &KautianSubcollectionToggles::accent_taipak, &KautianSubcollectionToggles::accent_gilan,
    &KautianSubcollectionToggles::accent_tainan, &KautianSubcollectionToggles::accent_kaohsiung,
    &KautianSubcollectionToggles::accent_kinmen, &KautianSubcollectionToggles::accent_makung,
    &KautianSubcollectionToggles::accent_sintik, &KautianSubcollectionToggles::accent_taichung,
    &KautianSubcollectionToggles::name_appendix, &KautianSubcollectionToggles::alt_reading,
};

// Association sources are the first nine rows of SOURCES, kautian to khpoo.
constexpr std::size_t kAssociationSources = 9;

// The source bits as shown: kautian's bit dropped when filtering by subcollection is on and
// the record lies in none of the enabled ones.
std::uint32_t shown_sources(std::uint32_t b, std::uint32_t m, std::uint32_t s) {
  // The shift brings bit 14 down to bit 0, in line with the record's mask. With bits 14 and 16
  // enabled the shifted value is 0x5, so a record with subcollection mask 0x2 loses kautian: a
  // source mask of 0x3 becomes 0x2. A record with subcollection mask 0 loses it whenever the
  // filter is on.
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
  // Variant and khiin are vetoes: with the switch off, such a record is hidden even if another of
  // its sources is enabled.
  if ((m & kVariantBit) != 0 && (b & kVariantBit) == 0) return std::nullopt;
  if ((m & kKhiinBit) != 0 && (b & kKhiinBit) == 0) return std::nullopt;
  const std::uint32_t shown = shown_sources(b, m, subcollection_mask);
  // This uses the mask after the kautian bit may have gone, so a record from kautian alone is
  // hidden when its subcollections are off. kAllSources is exempt, which lets through even a
  // record with no source bit left.
  if (b != kAllSources && (shown & b & kSourceBits) == 0) return std::nullopt;
  // Not narrowed to the enabled sources: a record with mask 0x3 under an enabled mask of 0x1 still
  // reports 0x3.
  return shown;
}

std::uint32_t dictionary_filter_bitmask(const DictionarySourceToggles& toggles) {
  std::uint32_t mask = 0;
  for (const Source& source : SOURCES) {
    if ((toggles.*source.is_on)()) mask |= source.bit;
  }
  if (toggles.variant()) mask |= kVariantBit;
  // Without the subcollection message the filter bit stays clear, and kautian records are then not
  // tested by subcollection at all.
  if (toggles.kautian() && toggles.has_kautian_subcollections()) {
    // The main collection has no switch of its own and is enabled whenever the filter is.
    mask |= kSubcollectionFilterBit | kMainCollectionBit;
    const KautianSubcollectionToggles& subcollections = toggles.kautian_subcollections();
    for (std::size_t i = 0; i < kSubcollections.size(); ++i) {
      // Index 0 sets bit 15 and index 11 sets bit 26, so the order of kSubcollections must follow
      // the bits of the records' masks.
      if ((subcollections.*kSubcollections[i])()) mask |= kMainCollectionBit << (i + 1);
    }
  }
  return mask;
}

std::uint32_t association_bitmask(const DictionarySourceToggles& toggles) {
  std::uint32_t mask = 0;
  bool all = true;
  for (std::size_t i = 0; i < kAssociationSources; ++i) {
    if ((toggles.*SOURCES[i].is_on)()) {
      mask |= SOURCES[i].bit;
    } else {
      all = false;
    }
  }
  // Nine sources on would add up to 0x1FF, but kAllSources is returned instead; with only khpoo
  // off the result is 0xFF. The khiin, dev and lkk switches play no part.
  return all ? kAllSources : mask;
}

DictionarySourceToggles default_source_toggles() {
  DictionarySourceToggles toggles;
  toggles.set_kautian(true);
  toggles.set_hoanatv(true);
  toggles.set_ihoana(false);
  toggles.set_sitbut(false);
  toggles.set_taihoa(false);
  toggles.set_taijit(false);
  toggles.set_kungge(true);
  toggles.set_stti(true);
  toggles.set_khpoo(true);
  toggles.set_variant(false);
  toggles.set_khiin(false);
  toggles.set_lkk(true);
  toggles.set_dev(true);
  // Taking the mutable message also marks it as present, so the default mask has subcollection
  // filtering on, with every subcollection enabled.
  KautianSubcollectionToggles& subcollections = *toggles.mutable_kautian_subcollections();
  subcollections.set_accent_lukang(true);
  subcollections.set_accent_sansia(true);
  subcollections.set_accent_taipak(true);
  subcollections.set_accent_gilan(true);
  subcollections.set_accent_tainan(true);
  subcollections.set_accent_kaohsiung(true);
  subcollections.set_accent_kinmen(true);
  subcollections.set_accent_makung(true);
  subcollections.set_accent_sintik(true);
  subcollections.set_accent_taichung(true);
  subcollections.set_name_appendix(true);
  subcollections.set_alt_reading(true);
  return toggles;
}

std::uint32_t default_filter_bitmask() {
  // Worked out on the first call and kept; the defaults above give 0x7FFEDC3.
  static const std::uint32_t mask = dictionary_filter_bitmask(default_source_toggles());
  return mask;
}

std::vector<engine::DictionarySourceCode> source_codes(std::uint32_t source_bits) {
  std::vector<engine::DictionarySourceCode> codes;
  for (const Source& source : SOURCES) {
    // Bits above the twelve sources match no row and are ignored: 0x802 gives hoanatv, then lkk.
    if ((source_bits & source.bit) != 0) codes.push_back(source.code);
  }
  return codes;
}

}  // namespace hoana::lexicon::dictionary_filters
