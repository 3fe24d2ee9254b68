// Which text a commit of a candidate or prediction inserts: its Hanji, its romanisation or
// both, as the script asked for and the settings allow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/composing/intent.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::commit_text {

// (text, wrote_romanization), or none when the script does not allow this candidate.
std::optional<std::pair<std::string, bool>> resolve_commit_text(
    api::CommitScript script, std::string_view roman, const std::optional<std::string>& hanji,
    const engine::AppConfig& config);

}  // namespace hoana::composing::commit_text
