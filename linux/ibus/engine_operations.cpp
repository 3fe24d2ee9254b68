/*
 * Runs session operations other than key presses and sends what they produce. Most follow one
 * path: session_effects calls the session under a guard and returns its effects, and apply_reply
 * sends them as signals. Registering the properties differs, as it reads the session's menu and
 * emits the signals directly.
 */
#include "linux/ibus/engine_operations.h"

#include <vector>

#include "linux/core/context_session.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/failure_guard.h"
#include "linux/ibus/property_menu.h"

namespace hoana::linux_ibus::engine {

namespace {

using linux_core::executor::Emit;
using linux_core::session::ContextSession;

// A stand-in runtime without a session layer has no effects either; neither has a call that
// failed inside the shared core.
template <typename Call>
std::vector<Emit> session_effects(Engine& engine, Call&& session_call) {
  // Only the session call runs under the guard. Its effects are complete before the first signal
  // goes out, so a failed call sends nothing instead of half a reply.
  return guarded([&]() -> std::vector<Emit> {
           ContextSession* session = engine.session();
           if (session == nullptr) return {};
           return session_call(*session);
         })
      .value_or(std::vector<Emit>{});
}

}  // namespace

void apply_reply(Engine& engine, const Emitter& emitter, std::span<const Emit> effects) {
  if (effects.empty()) return;
  const ContextSession* session = nullptr;
  // The session serves status changes alone here. If asking for it throws, it stays null and the
  // other effects are still sent.
  try {
    session = engine.session();
  } catch (...) {
  }
  apply_effects(emitter, effects, session);
}

void register_properties(Engine& engine, const Emitter& emitter) {
  // The menu is built in full before anything is emitted, so a failure in the core leaves no
  // partial registration.
  PropertyMenu menu;
  try {
    const ContextSession* session = engine.session();
    if (session == nullptr) return;
    menu = property_menu(session->menu());
  } catch (...) {
    return;
  }
  const wire::Variant registered[] = {menu.input_mode};
  // Registration goes first because IBus matches later updates to properties it already knows.
  emitter.send("RegisterProperties", g_variant_new("(v)", wire::prop_list(registered).get()));
  for (const wire::Variant& row : menu.rows) update_property(emitter, row);
  update_property(emitter, menu.input_mode);
}

void end_session(Engine& engine, const Emitter& emitter) {
  const auto effects =
      session_effects(engine, [](ContextSession& session) { return session.end(); });
  apply_reply(engine, emitter, effects);
}

void navigate(Engine& engine, const Emitter& emitter,
              desktop_core::keys::navigation::CandidateNavigation direction) {
  const auto effects = session_effects(
      engine, [direction](ContextSession& session) { return session.navigate(direction); });
  apply_reply(engine, emitter, effects);
}

void activate_menu(Engine& engine, const Emitter& emitter, std::string_view id) {
  // The id is captured as a view, which is enough because the session call finishes before this
  // function returns.
  const auto effects =
      session_effects(engine, [id](ContextSession& session) { return session.activate_menu(id); });
  apply_reply(engine, emitter, effects);
}

void click(Engine& engine, const Emitter& emitter, std::uint32_t index) {
  const auto effects =
      session_effects(engine, [index](ContextSession& session) { return session.click(index); });
  apply_reply(engine, emitter, effects);
}

}  // namespace hoana::linux_ibus::engine
