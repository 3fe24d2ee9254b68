/*
 * Answers lexicon requests by running searches against the installed state and turning the rows
 * into protocol messages. Searches and association look-ups run inside handle::with_state, which
 * supplies the state; the conversion to messages happens outside it. Errors travel back unchanged
 * as the unexpected value. The Hanji test and the source filters work from the request alone.
 */
#include "engine/lexicon/api.h"

#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/paths.h"
#include "engine/phonetics/hanji.h"

namespace hoana::lexicon::api {
namespace {

using phonetics::key_family::KeyFamily;

// Switching on the integer sends each value other than POJ and TPS, even a number the enum does
// not name, to Tl.
KeyFamily family_of(engine::LexiconInputMode mode) {
  switch (static_cast<int>(mode)) {
    case engine::LEXICON_INPUT_MODE_POJ:
      return KeyFamily::Poj;
    case engine::LEXICON_INPUT_MODE_TPS:
      return KeyFamily::Tps;
    default:
      return KeyFamily::Tl;
  }
}

// Takes the rows by value so that their strings can be moved into the messages. A row without
// hanji leaves that field unset, and its source set is spread into one added code per source.
std::vector<engine::HoanaWord> to_words(std::vector<search::SearchRow> rows) {
  std::vector<engine::HoanaWord> words;
  words.reserve(rows.size());
  for (search::SearchRow& row : rows) {
    engine::HoanaWord& word = words.emplace_back();
    word.set_id(row.id);
    word.set_roman(std::move(row.roman));
    if (row.hanji) word.set_hanji(std::move(*row.hanji));
    for (const auto code : dictionary_filters::source_codes(row.sources)) word.add_sources(code);
  }
  return words;
}

// Lifts the conversion over a failed search: the error is moved on and no words are built.
std::expected<std::vector<engine::HoanaWord>, error::LexiconError> to_words(
    std::expected<std::vector<search::SearchRow>, error::LexiconError> rows) {
  if (!rows) return std::unexpected(std::move(rows.error()));
  return to_words(std::move(*rows));
}

}  // namespace

std::expected<handle::InstallCounts, error::LexiconError> install(
    const engine::InstallRequest& request) {
  auto paths = paths::LexiconPaths::validated(
      request.trie_path(), request.dictionary_bin_path(), request.association_bin_path(),
      request.syllable_inventory_path(), request.dictionary_version());
  // A request whose paths fail validation stops here and never reaches the install call.
  if (!paths) return std::unexpected(std::move(paths.error()));
  return handle::EngineHandle::install(*paths);
}

std::expected<std::vector<engine::HoanaWord>, error::LexiconError> search_with_sources(
    const engine::SearchWithSourcesRequest& request) {
  // The rows are copies, so they are turned into messages after the read lock is released.
  return to_words(handle::with_state([&](const handle::EngineState& state) {
    return search::search(state, request.input(), family_of(request.input_mode()), request.limit(),
                          request.enabled_sources_bitmask());
  }));
}

std::expected<std::vector<engine::HoanaWord>, error::LexiconError> search_by_hanji(
    const engine::SearchByHanjiRequest& request) {
  // Rows are converted outside with_state, as in search_with_sources. No key family is passed,
  // because the query is matched as Hanji and not by input mode.
  return to_words(handle::with_state([&](const handle::EngineState& state) {
    return search::search_by_hanji(state, request.query(), request.limit(),
                                   request.enabled_sources_bitmask());
  }));
}

bool is_hanji(const engine::IsHanjiRequest& request) {
  return phonetics::hanji::is_hanji(request.text());
}

DictionaryFilters dictionary_filters(const engine::DictionarySourceToggles* toggles) {
  // The default instance lives as long as the program, so the reference stays valid when toggles
  // is null.
  const engine::DictionarySourceToggles& t =
      toggles != nullptr ? *toggles : engine::DictionarySourceToggles::default_instance();
  DictionaryFilters filters;
  filters.bitmask = dictionary_filters::dictionary_filter_bitmask(t);
  if (t.dev()) filters.codes.push_back(engine::DICT_SOURCE_DEV);
  filters.codes.push_back(engine::DICT_SOURCE_CUSTOM);
  // Dev was added above to put it first, so the loop skips it to keep it from appearing twice.
  // With dev and one other source on, the codes are dev, custom, then that source; with everything
  // off, custom stands alone.
  for (const dictionary_filters::Source& source : dictionary_filters::SOURCES) {
    if (source.code != engine::DICT_SOURCE_DEV && (t.*source.is_on)()) {
      filters.codes.push_back(source.code);
    }
  }
  return filters;
}

std::expected<std::vector<search::AssociationHit>, error::LexiconError> lookup_associations(
    std::string_view word, std::string_view reading, std::uint32_t limit,
    std::uint32_t association_bitmask) {
  return handle::with_state([&](const handle::EngineState& state) {
    return search::lookup_associations(state.associations, word, reading, limit,
                                       association_bitmask);
  });
}

}  // namespace hoana::lexicon::api
