// The lexicon service of the engine protocol: one decoded method in, its result out, and the
// error code the engine answers for a lexicon failure.
#pragma once

#include <expected>

#include "engine/lexicon/error.h"
#include "protos/common.pb.h"
#include "protos/lexicon.pb.h"

namespace hoana::lexicon::requests {

// Answers the request's method with the result of the same kind. The engine entry refuses a
// request without a method before it gets here; handle answers one with Internal.
std::expected<engine::LexiconResponse, error::LexiconError> handle(
    const engine::LexiconRequest& request);

std::expected<engine::InstallResponse, error::LexiconError> handle_install(
    const engine::InstallRequest& request);
std::expected<engine::SearchWithSourcesResponse, error::LexiconError> handle_search_with_sources(
    const engine::SearchWithSourcesRequest& request);
std::expected<engine::SearchByHanjiResponse, error::LexiconError> handle_search_by_hanji(
    const engine::SearchByHanjiRequest& request);
engine::IsHanjiResponse handle_is_hanji(const engine::IsHanjiRequest& request);
engine::DictionaryFiltersResponse handle_dictionary_filters(
    const engine::DictionaryFiltersRequest& request);

// PathNul, NotAbsolute, InvalidFormat: FailParse; Mmap: FailIo; NotInitialized: FailInvariant;
// Internal: FailInternal.
engine::ErrorCode error_code(const error::LexiconError& error);

}  // namespace hoana::lexicon::requests
