// The lexicon's searches: by reading and by Han characters over the prefix index, and the
// next-word associations of "association.bin".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/association_reader.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/handle.h"
#include "engine/phonetics/key_family.h"

namespace hoana::lexicon::search {

// One search hit; sources are the record's source bits after the record source test.
struct SearchRow {
  std::uint32_t id = 0;
  std::string roman;
  std::optional<std::string> hanji;
  std::uint32_t sources = 0;

  bool operator==(const SearchRow&) const = default;
};

// One continuation of a looked-up word.
struct AssociationHit {
  std::string word;  // the word that was looked up
  std::string associated_word;
  std::string reading;
  std::uint32_t score = 0;

  bool operator==(const AssociationHit&) const = default;
};

// Rows whose reading is input or begins with it, in the family's namespace and its
// abbreviation namespace, filtered by the record-source bitmask and ordered.
std::vector<SearchRow> search(const handle::EngineState& state, std::string_view input,
                              phonetics::key_family::KeyFamily family, std::size_t limit,
                              std::uint32_t enabled_sources_bitmask);

// Rows whose Han-character text is query or begins with it.
std::vector<SearchRow> search_by_hanji(const handle::EngineState& state, std::string_view query,
                                       std::size_t limit, std::uint32_t enabled_sources_bitmask);

// The records of ids (in order, repeated ids already removed) that pass the record source
// test: the first `exact` ids (the exact matches) before the rest, each part by order_key, then
// frequency (larger first); cut to limit, then kautian's rows first within each part.
std::vector<SearchRow> collect_filtered_sorted(const dictionary_reader::DictionaryReader& reader,
                                               std::span<const std::uint32_t> ids,
                                               std::size_t exact,
                                               std::uint32_t enabled_sources_bitmask,
                                               std::size_t limit);

// The continuations stored for (word, reading); when the reading is empty or has none, those of
// the word's last character. association_bitmask selects the association sources.
std::vector<AssociationHit> lookup_associations(
    const association_reader::AssociationReader& associations, std::string_view word,
    std::string_view reading, std::size_t limit, std::uint32_t association_bitmask);

}  // namespace hoana::lexicon::search
