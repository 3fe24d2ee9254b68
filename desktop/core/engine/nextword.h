// Typed clients of the next-word service; the desktop core acts on none of its answers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "desktop/core/engine/transition.h"
#include "protos/nextword.pb.h"

namespace hoana::desktop_core::settings::engine_settings {
struct EngineSettings;
}

namespace hoana::desktop_core::engine::nextword {

using settings::engine_settings::EngineSettings;

// Sends the method with the settings snapshot; a Decide answer is dropped unread.
void decide(hoana::engine::NextWordRequest method, std::string_view operation,
            const EngineSettings& settings, std::uint64_t generation);

// Never asks the engine to trigger a prediction.
void word_selected(std::string_view text, std::string_view roman,
                   std::span<const transition::CommittedWord> preceding, std::int64_t now_ms,
                   const EngineSettings& settings, std::uint64_t generation);
void update_last_selected_word(std::string_view text, std::string_view roman, std::int64_t now_ms,
                               const EngineSettings& settings, std::uint64_t generation);
void reset_all(std::int64_t now_ms, const EngineSettings& settings, std::uint64_t generation);

}  // namespace hoana::desktop_core::engine::nextword
