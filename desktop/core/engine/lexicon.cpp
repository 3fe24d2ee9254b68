/*
 * Sends requests to the lexicon service and turns its answers into plain types. Each public
 * operation fills one LexiconRequest, passes it through lexicon_response, and then checks that the
 * answer holds the result it asked for. That check matters because Protobuf returns a default
 * message for an unset field: without it, a wrong answer would read as zero counts, no rows or
 * false. Failures come back as an empty optional, an empty list or false.
 */
#include "desktop/core/engine/lexicon.h"

#include <string>
#include <utility>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/dictionary_artifacts.h"
#include "engine/text/utf8.h"

namespace hoana::desktop_core::engine::lexicon {

namespace proto = hoana::engine;
using dictionary_artifacts::DictionaryArtifacts;

namespace {

constexpr std::string_view kInstall = "lexiconInstall";

// Wire values sit one above those of InputMode, so a mode of value 0 goes out as 1. The cast
// checks nothing: both enums must keep the same order, or a search would run in the wrong mode.
proto::LexiconInputMode wire_mode(settings::choices::InputMode mode) {
  return static_cast<proto::LexiconInputMode>(static_cast<int>(mode) + 1);
}

// Moves the words out of the answer, so the caller's message must not be read for them afterwards;
// both searches own the answer and drop it on return.
std::vector<LexiconRow> rows(google::protobuf::RepeatedPtrField<proto::HoanaWord>* words) {
  std::vector<LexiconRow> out;
  out.reserve(static_cast<std::size_t>(words->size()));
  for (auto& word : *words) out.push_back(LexiconRow::from_wire(std::move(word)));
  return out;
}

}  // namespace

std::optional<proto::LexiconResponse> lexicon_response(proto::LexiconRequest method,
                                                       std::string_view operation) {
  proto::Request request;
  *request.mutable_lexicon() = std::move(method);
  auto response = bridge::roundtrip(std::move(request), operation, 0, nullptr);
  // A missing answer is passed on without a report from here; an answer from another service is
  // reported with its payload. Both reach the caller as the same empty optional.
  if (!response) return std::nullopt;
  if (!response->has_lexicon()) {
    bridge::report(operation,
                   "expected a lexicon payload, got " + bridge::payload_debug(*response));
    return std::nullopt;
  }
  return std::move(*response->mutable_lexicon());
}

std::optional<InstallSummary> install(const DictionaryArtifacts& artifacts,
                                      std::uint32_t dictionary_version) {
  proto::LexiconRequest method;
  auto* request = method.mutable_install();
  // The pointers lead into method, so the paths must be written before method is moved into
  // lexicon_response.
  const std::pair<const std::filesystem::path*, std::string*> fields[] = {
      {&artifacts.trie_path, request->mutable_trie_path()},
      {&artifacts.dictionary_bin_path, request->mutable_dictionary_bin_path()},
      {&artifacts.association_bin_path, request->mutable_association_bin_path()},
      {&artifacts.syllable_inventory_path, request->mutable_syllable_inventory_path()},
  };
  for (const auto& [path, text] : fields) {
    auto wire = DictionaryArtifacts::wire(*path);
    // One path that is not UTF-8 ends the install before any request is sent; the lossy text
    // serves only the report.
    if (!wire) {
      bridge::report(kInstall, "non-UTF-8 artefact path " + ::hoana::text::utf8::lossy(path->native()));
      return std::nullopt;
    }
    *text = std::move(*wire);
  }
  request->set_dictionary_version(dictionary_version);

  auto response = lexicon_response(std::move(method), kInstall);
  if (!response) return std::nullopt;
  if (!response->has_install_result()) {
    bridge::report(kInstall, "response carried no install result");
    return std::nullopt;
  }
  const auto& result = response->install_result();
  return InstallSummary{result.dictionary_record_count(), result.prefix_index_entry_count()};
}

std::vector<LexiconRow> search_with_sources(std::string_view input,
                                            settings::choices::InputMode input_mode,
                                            std::uint32_t limit, std::uint32_t bitmask) {
  constexpr std::string_view kOperation = "lexiconSearchWithSources";
  proto::LexiconRequest method;
  auto* request = method.mutable_search_with_sources();
  request->set_input(std::string(input));
  request->set_input_mode(wire_mode(input_mode));
  // Only passed on: the row count of the answer is not checked here, so a caller that needs a hard
  // limit must cut the list itself.
  request->set_limit(limit);
  request->set_enabled_sources_bitmask(bitmask);
  auto response = lexicon_response(std::move(method), kOperation);
  if (!response) return {};
  if (!response->has_search_with_sources_result()) {
    bridge::report(kOperation, "response carried no search result");
    return {};
  }
  return rows(response->mutable_search_with_sources_result()->mutable_rows());
}

std::vector<LexiconRow> search_by_hanji(std::string_view query,
                                        settings::choices::InputMode input_mode,
                                        std::uint32_t limit, std::uint32_t bitmask) {
  constexpr std::string_view kOperation = "lexiconSearchByHanji";
  proto::LexiconRequest method;
  auto* request = method.mutable_search_by_hanji();
  request->set_query(std::string(query));
  request->set_input_mode(wire_mode(input_mode));
  request->set_limit(limit);
  request->set_enabled_sources_bitmask(bitmask);
  auto response = lexicon_response(std::move(method), kOperation);
  if (!response) return {};
  if (!response->has_search_by_hanji_result()) {
    bridge::report(kOperation, "response carried no search result");
    return {};
  }
  return rows(response->mutable_search_by_hanji_result()->mutable_rows());
}

// False also stands for a failed request, so a caller cannot tell "not Hanji" from "no answer".
bool is_hanji(std::string_view text) {
  constexpr std::string_view kOperation = "isHanji";
  proto::LexiconRequest method;
  method.mutable_is_hanji()->set_text(std::string(text));
  auto response = lexicon_response(std::move(method), kOperation);
  if (!response) return false;
  if (!response->has_is_hanji_result()) {
    bridge::report(kOperation, "response carried no is-hanji result");
    return false;
  }
  return response->is_hanji_result().is_hanji();
}

// Nothing means the request failed, not that all sources are off; dictionary_search::search then
// goes on unfiltered.
std::optional<DictionaryFilters> dictionary_filters(const proto::DictionarySourceToggles& toggles) {
  constexpr std::string_view kOperation = "lexiconDictionaryFilters";
  proto::LexiconRequest method;
  *method.mutable_dictionary_filters()->mutable_toggles() = toggles;
  auto response = lexicon_response(std::move(method), kOperation);
  if (!response) return std::nullopt;
  if (!response->has_dictionary_filters_result()) {
    bridge::report(kOperation, "response carried no dictionary-filters result");
    return std::nullopt;
  }
  return DictionaryFilters::from_wire(response->dictionary_filters_result());
}

}  // namespace hoana::desktop_core::engine::lexicon
