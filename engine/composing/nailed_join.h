// Joining nailed segments into the text shown before the raw input and the text committed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/composing/nailed_segment.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::api {

// The separator before `segment`: default_text, unless its typed text starts with hyphens,
// which then stand as the boundary (as the joiner when there is one).
void push_boundary(std::string& out, const NailedSegment& segment, bool association,
                   std::string_view default_text, const std::optional<std::string>& joiner);

// The first `count` segments' shown forms (association readings with `association`, else their
// texts). Spaced: separated by boundaries, with runs of single-syllable segments that form one
// dictionary compound joined by the joiner (or "-"). Reads the lexicon at most once.
std::string nailed_join(std::span<const NailedSegment> nailed, std::size_t count, bool association,
                        bool spaced, const std::optional<std::string>& joiner);

// The nailed prefix as the settings show it, a space when romanisation needs one, then the
// tail; with the prefix's length in bytes, that space included.
std::pair<std::string, std::size_t> join_nailed_prefix_and_tail(
    std::span<const NailedSegment> nailed, std::string_view tail, const engine::AppConfig& config);

}  // namespace hoana::composing::api
