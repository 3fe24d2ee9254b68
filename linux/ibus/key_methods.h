// The engine members that reach the session layer with a key, a menu pick or a panel click.
// Each runs its session call under the failure guard, sends the effects as signals and only
// then answers, so the daemon always has a call's signals before its reply.
#pragma once

#include <gio/gio.h>

#include <cstdint>

#include "linux/core/emit.h"
#include "linux/core/engine_state.h"
#include "linux/ibus/effect_signals.h"

namespace hoana::linux_ibus::engine {

class Engine;

// The daemon's key fields as the key translation reads them: its key codes are evdev codes,
// ours are X key codes (8 more), and 0 means no code at all.
linux_core::session::RawKey raw_key(std::uint32_t keyval, std::uint32_t keycode,
                                    std::uint32_t state);

// A decoded key on the engine's session by the engine's key road, its signals sent through
// `emitter`; the handled flag.
bool handle_key(Engine& engine, const Emitter& emitter, const linux_core::session::RawKey& key);

// A ProcessKeyEvent body (uuu) on the engine's session: the handled flag.
bool key_event(Engine& engine, const Emitter& emitter, GVariant* parameters);

// ProcessKeyEvent's reply: whether the key was handled, as a new (floating) `(b)`.
GVariant* key_event_reply(bool handled);
// ProcessKeyEvent (uuu) -> (b).
void process_key_event(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
// PropertyActivate (su): the property menu's rows; the state is ignored.
void property_activate(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);
// CandidateClicked (uuu): moves the highlight on the shown page; never commits.
void candidate_clicked(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters);

}  // namespace hoana::linux_ibus::engine
