// Typed clients of the lexicon service; sent with no settings snapshot and generation 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/core/engine/lexicon_row.h"
#include "desktop/core/settings/choices.h"
#include "protos/lexicon.pb.h"

namespace hoana::desktop_core::dictionary_artifacts {
struct DictionaryArtifacts;
}

namespace hoana::desktop_core::engine::lexicon {

struct InstallSummary {
  std::uint64_t dictionary_record_count = 0;
  std::uint64_t prefix_index_entry_count = 0;
  bool operator==(const InstallSummary&) const = default;
};

// The lexicon service's reader: nothing when no answer came or it belonged to another service.
std::optional<hoana::engine::LexiconResponse> lexicon_response(hoana::engine::LexiconRequest method,
                                                               std::string_view operation);

// A path that is not UTF-8 stops the install before any request.
std::optional<InstallSummary> install(const dictionary_artifacts::DictionaryArtifacts& artifacts,
                                      std::uint32_t dictionary_version);

std::vector<LexiconRow> search_with_sources(std::string_view input,
                                            settings::choices::InputMode input_mode,
                                            std::uint32_t limit, std::uint32_t bitmask);
std::vector<LexiconRow> search_by_hanji(std::string_view query,
                                        settings::choices::InputMode input_mode,
                                        std::uint32_t limit, std::uint32_t bitmask);
bool is_hanji(std::string_view text);
std::optional<DictionaryFilters> dictionary_filters(
    const hoana::engine::DictionarySourceToggles& toggles);

}  // namespace hoana::desktop_core::engine::lexicon
