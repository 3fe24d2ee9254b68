// What the dictionary search page decides without widgets: when a typed query starts a search,
// which outcome still counts, and the texts of its rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "desktop/core/engine/dictionary_search.h"
#include "desktop/core/settings/document.h"
#include "desktop/core/settings/presentation.h"
#include "linux/settings/jobs/run_in_background.h"

namespace hoana::linux_settings::pages::dictionary_search {

using desktop_core::engine::dictionary_search::DictionarySearchResult;
using desktop_core::engine::lexicon::DictionarySource;
using desktop_core::settings::document::SettingsDocument;
using desktop_core::settings::presentation::PageMessage;
using desktop_core::strings::DisplayLanguage;

// The wait after the last change of the query before its search starts.
inline constexpr std::uint32_t kDebounceMs = 300;
// Rows the page shows; the rest of a result stays unshown.
inline constexpr std::size_t kShownRows = 5;

// A result with the addresses of its outside-dictionary pages, found in the job because each
// asks the engine for the reading's digit form.
struct SearchRow {
  DictionarySearchResult result;
  std::optional<std::string> moe_url;
  std::optional<std::string> chhoe_url;
  bool operator==(const SearchRow&) const = default;
};

// The dictionary files were missing or the engine would not install them.
struct DictionariesUnavailable {
  bool operator==(const DictionariesUnavailable&) const = default;
};

using SearchValue = std::variant<std::vector<SearchRow>, DictionariesUnavailable>;

struct SearchState {
  std::string query;  // as typed, untrimmed
  std::vector<SearchRow> rows;
  std::uint64_t generation = 0;
  std::shared_ptr<const SettingsDocument> settings;
  bool searching = false;
  DisplayLanguage language = DisplayLanguage::Hanji;
};

// What a change of the entry's text asks of the page.
struct Unchanged {};
struct Cleared {};
struct Debounce {
  std::uint64_t generation;
};
using QueryChange = std::variant<Unchanged, Cleared, Debounce>;

QueryChange on_query_text(SearchState& state, std::string_view text);

// The trimmed query to search when the timer of `generation` fires and no later change came.
std::optional<std::string> search_due(const SearchState& state, std::uint64_t generation);

// Applies a search's outcome unless a later change owns the page; gives the toast to show. The
// flag tells whether the outcome was applied (the page then renders).
struct Applied {
  bool applied = false;
  std::optional<PageMessage> message;
};
Applied apply_outcome(SearchState& state, std::uint64_t generation,
                      jobs::Outcome<SearchValue> outcome);

// "reading  Hanji", or the reading alone.
std::string row_title(const DictionarySearchResult& result);
// The sources' tags in their order, each tag once, joined by " · ".
std::string row_subtitle(const DictionarySearchResult& result, DisplayLanguage language);
desktop_core::strings::generated::StringKey source_tag(DictionarySource source);

// "No results" shows only for a finished search of a non-blank query that found nothing.
bool shows_no_results(const SearchState& state);

}  // namespace hoana::linux_settings::pages::dictionary_search
