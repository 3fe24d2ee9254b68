// Reader of "dictionary.fst": keys of the form namespace ":" face 0xFF id (4 bytes, little
// endian), mapping a namespaced reading to record ids of "dictionary.bin".
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/error.h"
#include "engine/lexicon/key_set.h"

namespace hoana::lexicon::prefix_index {

// Length filter of the shortest-first lookups: keys whose length is in (min_len, max_len] and
// which end exactly four bytes after their first 0xFF.
struct EntryLenBand {
  struct State {
    std::uint32_t len = 0;
    std::optional<std::uint32_t> separator;  // position of the first 0xFF
  };

  std::size_t min_len = 0;
  std::optional<std::size_t> max_len;

  State start() const { return {}; }
  State accept(const State& s, std::uint8_t byte) const {
    State next = s;
    if (!next.separator && byte == 0xFF) next.separator = s.len;
    ++next.len;
    return next;
  }
  bool is_match(const State& s) const {
    return s.separator && s.len == *s.separator + 5 && min_len < s.len && within_max(s.len);
  }
  bool can_match(const State& s) const {
    if (s.separator) {
      const std::size_t full = *s.separator + 5;
      return s.len <= full && min_len < full && within_max(full);
    }
    return within_max(std::size_t{s.len} + 5);
  }

 private:
  bool within_max(std::size_t n) const { return !max_len || n <= *max_len; }
};

// A dictionary key matched by a phonetic-symbol lookup: its key text (namespace, ":", face),
// its record id and, for exact lookups, how many symbols differ from the typed key.
struct TpsExactHit {
  std::string key_text;
  std::uint32_t id = 0;
  std::uint32_t substitutions = 0;

  bool operator==(const TpsExactHit&) const = default;
};

struct TpsPrefixHit {
  std::string key_text;
  std::uint32_t id = 0;

  bool operator==(const TpsPrefixHit&) const = default;
};

class PrefixIndex {
 public:
  static std::expected<PrefixIndex, error::LexiconError> open(
      const std::filesystem::path& path,
      key_set::Checksum checksum = key_set::Checksum::CheckedAtOpen);
  // Reads bytes that the caller keeps alive for the index's life (tests and fuzzing).
  static std::expected<PrefixIndex, error::LexiconError> from_bytes(
      std::span<const std::uint8_t> bytes);

  // Ids of the keys key, 0xFF, id, in key order (little-endian byte order of the ids).
  std::vector<std::uint32_t> lookup_exact(std::string_view key) const;
  // Ids of every key that begins with prefix, in key order.
  std::vector<std::uint32_t> lookup_prefix(std::string_view prefix) const;
  // Ids of the keys that begin with prefix, shorter key texts first, at most limit; walks the
  // subtree one key-text length at a time so that a short prefix stops early.
  std::vector<std::uint32_t> lookup_prefix_shortest_first(std::string_view prefix,
                                                          std::size_t limit) const;

  // The keys that spell key with its ambiguous phonetic symbols read as any member of their
  // family (only syllable-final members at restricted_offsets, byte offsets into key, and
  // before a tone mark), fewest substitutions first, then key order. A key without ambiguous
  // symbols is looked up as it is.
  std::vector<TpsExactHit> lookup_exact_tps_readings(
      std::string_view key, std::span<const std::size_t> restricted_offsets = {}) const;
  // The keys that begin with prefix read the same way, at most limit: shorter key texts first,
  // then fewer substitutions, then key order.
  std::vector<TpsPrefixHit> lookup_prefix_shortest_first_tps_readings(std::string_view prefix,
                                                                      std::size_t limit) const;

  const key_set::KeySet& key_set() const { return set_; }
  std::uint64_t version() const { return set_.version(); }
  std::uint64_t type() const { return set_.type(); }
  std::uint64_t key_count() const { return set_.key_count(); }
  key_set::Address root_address() const { return set_.root_address(); }
  std::optional<std::uint32_t> checksum() const { return set_.checksum(); }

 private:
  explicit PrefixIndex(key_set::KeySet set) : set_(std::move(set)) {}

  key_set::KeySet set_;
};

}  // namespace hoana::lexicon::prefix_index
