/*
 * Holds the search pane's rules as functions over one plain state. Each real text change raises
 * the generation, and a timer or outcome counts only while its number equals the current one, so a
 * late answer cannot replace the rows of a newer query. The searching flag goes up with a
 * non-blank change and down with blank text or an accepted outcome; with the query and the rows it
 * decides whether the empty notice shows.
 */
#include "linux/settings/pages/dictionary_search/search_state.h"

#include <algorithm>

#include "desktop/core/strings/string_resolver.h"
#include "engine/userdata/white_space.h"

namespace hoana::linux_settings::pages::dictionary_search {
namespace {

using desktop_core::strings::generated::StringKey;
using userdata::text::trim_white_space;

// Indexed by the numeric value of DictionarySource, so the order here must follow that enum.
// Indexes 8, 9 and 11 share one title.
constexpr StringKey kTags[] = {
    StringKey::i18n_dictionary_kautianTag,
    StringKey::i18n_dictionary_hoanatvTag,
    StringKey::i18n_dictionary_iHoanaTag,
    StringKey::i18n_dictionary_sitbutTag,
    StringKey::i18n_dictionary_taihoaTag,
    StringKey::i18n_dictionary_taijitTag,
    StringKey::i18n_dictionary_kunggeTag,
    StringKey::i18n_dictionary_sttiTag,
    StringKey::i18n_dictionary_supplementSectionTitle,
    StringKey::i18n_dictionary_supplementSectionTitle,
    StringKey::i18n_dictionary_lkkTag,
    StringKey::i18n_dictionary_supplementSectionTitle,
    StringKey::i18n_dictionary_customDictionary,
};

constexpr std::string_view kSearchDidNotFinish = "the search did not finish";
constexpr std::string_view kDictionariesNotLoaded = "the dictionaries could not be loaded";

PageMessage read_failure(std::string_view detail) {
  return PageMessage::Failure{StringKey::i18n_desktop_customDictReadFailed, std::string(detail)};
}

}  // namespace

StringKey source_tag(DictionarySource source) {
  // The remainder keeps the index inside the 13 entries: a value of 13 would give the first tag,
  // not read past the table.
  return kTags[static_cast<std::size_t>(source) % std::size(kTags)];
}

QueryChange on_query_text(SearchState& state, std::string_view text) {
  if (text == state.query) return Unchanged{};
  state.query = std::string(text);
  // Raised for blank text too, so clearing the entry also invalidates a timer or job still under
  // way.
  const std::uint64_t generation = ++state.generation;
  if (trim_white_space(text).empty()) {
    state.rows.clear();
    state.searching = false;
    return Cleared{};
  }
  // The earlier rows are kept on purpose of this state: they stay until an accepted result
  // replaces them or the text is cleared.
  state.searching = true;
  return Debounce{generation};
}

std::optional<std::string> search_due(const SearchState& state, std::uint64_t generation) {
  if (state.generation != generation) return std::nullopt;
  return std::string(trim_white_space(state.query));
}

Applied apply_outcome(SearchState& state, std::uint64_t generation,
                      jobs::Outcome<SearchValue> outcome) {
  if (state.generation != generation) return {};
  state.searching = false;
  // Both failures return before the rows are assigned, so the page keeps the rows it had and only
  // gains a message.
  if (!outcome) return {true, read_failure(kSearchDidNotFinish)};
  if (std::holds_alternative<DictionariesUnavailable>(*outcome)) {
    return {true, read_failure(kDictionariesNotLoaded)};
  }
  state.rows = std::get<std::vector<SearchRow>>(std::move(*outcome));
  return {true, std::nullopt};
}

std::string row_title(const DictionarySearchResult& result) {
  if (!result.hanji) return result.roman;
  return result.roman + "  " + *result.hanji;
}

std::string row_subtitle(const DictionarySearchResult& result, DisplayLanguage language) {
  std::vector<StringKey> seen;
  std::string text;
  for (DictionarySource source : result.sources) {
    const StringKey tag = source_tag(source);
    // Compares tags and not sources, because different sources may share a tag: sources 8, 9 and
    // 10 give two tags, the supplement title and the one at index 10.
    if (std::ranges::find(seen, tag) != seen.end()) continue;
    seen.push_back(tag);
    if (!text.empty()) text += " \u00b7 ";
    text += desktop_core::strings::resolve_text(language, tag);
  }
  return text;
}

bool shows_no_results(const SearchState& state) {
  return !trim_white_space(state.query).empty() && state.rows.empty() && !state.searching;
}

}  // namespace hoana::linux_settings::pages::dictionary_search
