// Typed clients of the phonetics service; sent with no settings snapshot and generation 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protos/phonetics.pb.h"

namespace hoana::desktop_core::engine::phonetics {

// The phonetics service's reader: nothing when no answer came or it belonged to another service.
std::optional<hoana::engine::PhoneticsResponse> phonetics_response(
    hoana::engine::PhoneticsRequest method, std::string_view operation);

// The StringResult output of the answer; nothing otherwise.
std::optional<std::string> string_result(hoana::engine::PhoneticsRequest method,
                                         std::string_view operation);

std::optional<std::string> tl_to_poj(std::string_view text);
std::optional<std::string> tl_display_to_tps(std::string_view text, bool or_maps_to_er);
bool is_attaching_punctuation(std::string_view text);
// The reading in the tone-digit form the outside dictionary sites search by.
std::optional<std::string> external_lookup_digit_form(std::string_view reading);

}  // namespace hoana::desktop_core::engine::phonetics
