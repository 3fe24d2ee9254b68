// Reader of "syllables.fst": every syllable the dictionary knows, under "tl:", "poj:" and
// "tps:". The composing engine asks it whether typed text is a whole syllable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>

#include "engine/lexicon/error.h"
#include "engine/lexicon/key_set.h"
#include "engine/phonetics/input_mode.h"

namespace hoana::lexicon::syllable_inventory {

class SyllableInventory {
 public:
  static std::expected<SyllableInventory, error::LexiconError> open(
      const std::filesystem::path& path,
      key_set::Checksum checksum = key_set::Checksum::CheckedAtOpen);
  // Reads bytes that the caller keeps alive for the inventory's life (tests and fuzzing).
  static std::expected<SyllableInventory, error::LexiconError> from_bytes(
      std::span<const std::uint8_t> bytes);

  // The syllable under the namespace of the input mode: "tl:" for Tâi-lô and English, "poj:"
  // for Pe̍h-ōe-jī, "tps:" for the phonetic symbols.
  bool contains_in(phonetics::InputMode mode, std::string_view syllable) const;
  // The lengths n (1 to 63) at which the first n bytes of text are a syllable of the mode's
  // namespace, as bit n: contains_in for every beginning of text at once.
  std::uint64_t syllable_lengths_in(phonetics::InputMode mode, std::string_view text) const;
  // prefix followed by syllable is a key.
  bool contains_prefixed(std::string_view prefix, std::string_view syllable) const;
  // The phonetic-symbol syllable as typed, or with its ambiguous symbols read as another member
  // of their family; restricted_offsets (byte offsets into syllable) mark symbols read as
  // syllable-final.
  bool contains_in_tps_readings(std::string_view syllable,
                                std::span<const std::size_t> restricted_offsets) const;

  // The header and footer values (version, type, root address, checksum) are the set's.
  const key_set::KeySet& key_set() const { return set_; }
  std::uint64_t key_count() const { return set_.key_count(); }

 private:
  explicit SyllableInventory(key_set::KeySet set) : set_(std::move(set)) {}

  key_set::KeySet set_;
};

}  // namespace hoana::lexicon::syllable_inventory
