// The settings program's dictionary search: matches of the installed dictionaries and of the
// user's custom words for one typed query, with links to the two outside dictionaries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "desktop/core/engine/lexicon_row.h"

namespace hoana::desktop_core::settings::document {
class SettingsDocument;
}

namespace hoana::desktop_core::engine::dictionary_search {

// Most rows each half of the list holds: the custom words and the dictionary matches.
inline constexpr std::uint32_t kLimit = 20;

struct DictionarySearchResult {
  // The romanisation shown: Pe̍h-ōe-jī for dictionary rows in that input mode.
  std::string roman;
  std::vector<lexicon::DictionarySource> sources;
  // A dictionary record id or a custom entry id.
  std::variant<std::int64_t, std::string> origin;
  // The Tâi-lô reading the links look up; custom words have none.
  std::optional<std::string> reading;
  std::optional<std::string> hanji;

  // "system:" + the record id or "custom:" + the entry id: tells rows apart across refreshes.
  std::string key() const;
  // Built only when asked for, since each asks the engine for the digit form.
  std::optional<std::string> moe_url() const;
  std::optional<std::string> chhoe_url() const;

  bool operator==(const DictionarySearchResult&) const = default;
};

// The custom words first, then the dictionary matches in the lexicon's order. An empty query
// sends nothing; a failed request leaves its half empty.
std::vector<DictionarySearchResult> search(std::string_view query,
                                           const settings::document::SettingsDocument& document);

}  // namespace hoana::desktop_core::engine::dictionary_search
