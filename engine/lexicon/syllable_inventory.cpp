/*
 * Answers whether a syllable exists in a key set where each input mode reads its own namespace.
 * Queries put the namespace prefix in front of the syllable and test the resulting key. For Tps, a
 * syllable with ambiguous symbols can also match through a pattern that covers its other readings.
 */
#include "engine/lexicon/syllable_inventory.h"

#include <string>
#include <vector>

#include "engine/lexicon/tps_pattern.h"
#include "engine/phonetics/key_family.h"

namespace hoana::lexicon::syllable_inventory {
namespace {

using phonetics::key_family::KeyFamily;
using phonetics::key_family::namespace_prefix;

constexpr std::string_view kTps = namespace_prefix(KeyFamily::Tps);

// English has no namespace of its own here and shares the one for Tl.
std::string_view namespace_of_mode(phonetics::InputMode mode) {
  switch (mode) {
    case phonetics::InputMode::Poj:
      return namespace_prefix(KeyFamily::Poj);
    case phonetics::InputMode::Tps:
      return kTps;
    case phonetics::InputMode::Tl:
    case phonetics::InputMode::English:
      break;
  }
  return namespace_prefix(KeyFamily::Tl);
}

}  // namespace

std::expected<SyllableInventory, error::LexiconError> SyllableInventory::open(
    const std::filesystem::path& path, key_set::Checksum checksum) {
  auto set = key_set::KeySet::open(path, checksum);
  if (!set) return std::unexpected(set.error());
  return SyllableInventory(std::move(*set));
}

std::expected<SyllableInventory, error::LexiconError> SyllableInventory::from_bytes(
    std::span<const std::uint8_t> bytes) {
  auto set = key_set::KeySet::from_bytes(bytes);
  if (!set) return std::unexpected(set.error());
  return SyllableInventory(std::move(*set));
}

bool SyllableInventory::contains_in(phonetics::InputMode mode, std::string_view syllable) const {
  return contains_prefixed(namespace_of_mode(mode), syllable);
}

std::uint64_t SyllableInventory::syllable_lengths_in(phonetics::InputMode mode,
                                                     std::string_view text) const {
  return set_.key_lengths_after(namespace_of_mode(mode), text);
}

// Joins the two parts with nothing between them, so prefix must already hold any separator the
// keys use.
bool SyllableInventory::contains_prefixed(std::string_view prefix,
                                          std::string_view syllable) const {
  std::string key;
  key.reserve(prefix.size() + syllable.size());
  key.append(prefix).append(syllable);
  return set_.contains(key);
}

bool SyllableInventory::contains_in_tps_readings(
    std::string_view syllable, std::span<const std::size_t> restricted_offsets) const {
  if (syllable.empty()) return false;
  // The plain key is tried first, so the pattern is built just for a syllable that is not stored
  // as typed and has an ambiguous symbol.
  if (contains_prefixed(kTps, syllable)) return true;
  if (!tps_pattern::has_ambiguous_symbol(syllable)) return false;
  std::vector<std::size_t> offsets(restricted_offsets.begin(), restricted_offsets.end());
  // Offsets arrive relative to syllable, but the pattern runs over the whole key. With a prefix of
  // n bytes, offset 2 becomes n + 2.
  for (std::size_t& o : offsets) o += kTps.size();
  const tps_pattern::TpsKeyPattern pattern(std::string(kTps).append(syllable),
                                           tps_pattern::PatternMode::Exact, offsets);
  auto stream = set_.stream(pattern);
  // One match is enough, so the stream is not read any further.
  return stream.next().has_value();
}

}  // namespace hoana::lexicon::syllable_inventory
