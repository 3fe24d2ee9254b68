// What the lexicon service offers through the engine protocol, one function per method, and
// the association look-up of next-word prediction.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "engine/lexicon/error.h"
#include "engine/lexicon/handle.h"
#include "engine/lexicon/search.h"
#include "protos/lexicon.pb.h"

namespace hoana::lexicon::api {

// Validates the request's paths, then installs the set they name.
std::expected<handle::InstallCounts, error::LexiconError> install(
    const engine::InstallRequest& request);

std::expected<std::vector<engine::HoanaWord>, error::LexiconError> search_with_sources(
    const engine::SearchWithSourcesRequest& request);

std::expected<std::vector<engine::HoanaWord>, error::LexiconError> search_by_hanji(
    const engine::SearchByHanjiRequest& request);

// Needs no installed set.
bool is_hanji(const engine::IsHanjiRequest& request);

struct DictionaryFilters {
  std::uint32_t bitmask = 0;
  std::vector<engine::DictionarySourceCode> codes;
};

// The record-source bitmask of the toggles (nullptr: all switches off) and the codes of the
// enabled sources: DICT_SOURCE_DEV when dev is on, always DICT_SOURCE_CUSTOM, then the other
// enabled sources in SOURCES order.
DictionaryFilters dictionary_filters(const engine::DictionarySourceToggles* toggles);

std::expected<std::vector<search::AssociationHit>, error::LexiconError> lookup_associations(
    std::string_view word, std::string_view reading, std::uint32_t limit,
    std::uint32_t association_bitmask);

}  // namespace hoana::lexicon::api
