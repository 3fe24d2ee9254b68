/*
 * Routes a decoded lexicon request to the handler for its method and wraps the outcome in a
 * response message. Each handler unpacks what the api call needs, passes a failure back unchanged
 * and fills its own message type, which handle then moves into the matching result field. Handlers
 * for install and the two searches can fail, while the other two return plain messages. No state
 * is kept here between calls, and error_code separately turns a failure into the protocol's code.
 */
#include "engine/lexicon/requests.h"

#include <utility>

#include "engine/lexicon/api.h"

namespace hoana::lexicon::requests {
namespace {

using error::LexiconError;

// Empties words into a repeated field by moving each element, so the strings inside need not be
// copied. The elements of words are left moved-from, which suits both callers because they drop
// the vector right afterwards.
template <typename Rows>
void move_rows(std::vector<engine::HoanaWord>& words, Rows* rows) {
  // Reserve takes the total capacity as an int. The field belongs to a fresh response, so the word
  // count is the whole size.
  rows->Reserve(static_cast<int>(words.size()));
  for (engine::HoanaWord& word : words) *rows->Add() = std::move(word);
}

}  // namespace

std::expected<engine::LexiconResponse, LexiconError> handle(const engine::LexiconRequest& request) {
  engine::LexiconResponse response;
  switch (request.method_case()) {
    case engine::LexiconRequest::kInstall: {
      auto result = handle_install(request.install());
      // Returning before mutable_install_result is touched means a failed request yields just the
      // error, never a half-filled response.
      if (!result) return std::unexpected(std::move(result.error()));
      *response.mutable_install_result() = std::move(*result);
      return response;
    }
    case engine::LexiconRequest::kSearchWithSources: {
      auto result = handle_search_with_sources(request.search_with_sources());
      if (!result) return std::unexpected(std::move(result.error()));
      *response.mutable_search_with_sources_result() = std::move(*result);
      return response;
    }
    case engine::LexiconRequest::kSearchByHanji: {
      auto result = handle_search_by_hanji(request.search_by_hanji());
      if (!result) return std::unexpected(std::move(result.error()));
      *response.mutable_search_by_hanji_result() = std::move(*result);
      return response;
    }
    case engine::LexiconRequest::kIsHanji:
      *response.mutable_is_hanji_result() = handle_is_hanji(request.is_hanji());
      return response;
    case engine::LexiconRequest::kDictionaryFilters:
      *response.mutable_dictionary_filters_result() =
          handle_dictionary_filters(request.dictionary_filters());
      return response;
    // Leaves the switch instead of returning, so a request with no method ends in the error below
    // it.
    case engine::LexiconRequest::METHOD_NOT_SET:
      break;
  }
  // An Internal error, which error_code reports as ERROR_CODE_FAIL_INTERNAL.
  return std::unexpected(LexiconError::internal("lexicon request without method"));
}

std::expected<engine::InstallResponse, LexiconError> handle_install(
    const engine::InstallRequest& request) {
  auto counts = api::install(request);
  if (!counts) return std::unexpected(std::move(counts.error()));
  engine::InstallResponse response;
  response.set_dictionary_record_count(counts->record_count);
  response.set_prefix_index_entry_count(counts->key_count);
  return response;
}

std::expected<engine::SearchWithSourcesResponse, LexiconError> handle_search_with_sources(
    const engine::SearchWithSourcesRequest& request) {
  auto words = api::search_with_sources(request);
  if (!words) return std::unexpected(std::move(words.error()));
  engine::SearchWithSourcesResponse response;
  move_rows(*words, response.mutable_rows());
  return response;
}

std::expected<engine::SearchByHanjiResponse, LexiconError> handle_search_by_hanji(
    const engine::SearchByHanjiRequest& request) {
  auto words = api::search_by_hanji(request);
  if (!words) return std::unexpected(std::move(words.error()));
  engine::SearchByHanjiResponse response;
  move_rows(*words, response.mutable_rows());
  return response;
}

engine::IsHanjiResponse handle_is_hanji(const engine::IsHanjiRequest& request) {
  engine::IsHanjiResponse response;
  response.set_is_hanji(api::is_hanji(request));
  return response;
}

engine::DictionaryFiltersResponse handle_dictionary_filters(
    const engine::DictionaryFiltersRequest& request) {
  // Absent toggles are passed as null, because the protobuf accessor would return a default
  // message that looks the same as toggles sent with default values. The pointer refers into
  // request, so it is valid for this call.
  const api::DictionaryFilters filters =
      api::dictionary_filters(request.has_toggles() ? &request.toggles() : nullptr);
  engine::DictionaryFiltersResponse response;
  response.set_dictionary_filter_bitmask(filters.bitmask);
  for (const auto code : filters.codes) response.add_enabled_source_codes(code);
  return response;
}

engine::ErrorCode error_code(const LexiconError& error) {
  switch (error.kind()) {
    case LexiconError::Kind::PathNul:
    case LexiconError::Kind::NotAbsolute:
    case LexiconError::Kind::InvalidFormat:
      return engine::ERROR_CODE_FAIL_PARSE;
    case LexiconError::Kind::Mmap:
      return engine::ERROR_CODE_FAIL_IO;
    case LexiconError::Kind::NotInitialized:
      return engine::ERROR_CODE_FAIL_INVARIANT;
    // Shares the return after the switch, which also gives a kind outside the listed ones a
    // defined answer.
    case LexiconError::Kind::Internal:
      break;
  }
  return engine::ERROR_CODE_FAIL_INTERNAL;
}

}  // namespace hoana::lexicon::requests
