// What an engine object asks of its session outside the key road, and how it sends the answer:
// the menu at focus, the end of a session, the menu's rows, the panel's buttons and clicks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "desktop/core/keys/navigation.h"
#include "linux/core/emit.h"
#include "linux/ibus/effect_signals.h"

namespace hoana::linux_ibus::engine {

class Engine;

// Sends the effects of one session call, in order; a status change refreshes "InputMode".
void apply_reply(Engine& engine, const Emitter& emitter,
                 std::span<const linux_core::executor::Emit> effects);

// RegisterProperties with the menu property, an UpdateProperty per row, then the menu property.
void register_properties(Engine& engine, const Emitter& emitter);

// Drops the context's composition without a commit; hides the table when one was shown.
void end_session(Engine& engine, const Emitter& emitter);

// Moves the shown table's cursor or page; nothing when no table is shown.
void navigate(Engine& engine, const Emitter& emitter,
              desktop_core::keys::navigation::CandidateNavigation direction);

// A row of the property menu by its key.
void activate_menu(Engine& engine, const Emitter& emitter, std::string_view id);

// Moves the highlight to row `index` of the shown page; never commits.
void click(Engine& engine, const Emitter& emitter, std::uint32_t index);

}  // namespace hoana::linux_ibus::engine
