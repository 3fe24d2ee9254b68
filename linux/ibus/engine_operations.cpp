#include "linux/ibus/engine_operations.h"

#include <vector>

#include "linux/core/runtime.h"
#include "linux/core/session.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/failure_guard.h"
#include "linux/ibus/property_menu.h"

namespace hoana::linux_ibus::engine {

namespace {

using linux_core::executor::Emit;

// A stand-in runtime without a session layer has no effects either; neither has a call that
// failed inside the shared core.
template <typename Call>
std::vector<Emit> session_effects(Engine& engine, Call&& session_call) {
  return guarded([&]() -> std::vector<Emit> {
           linux_core::runtime::Runtime* core = engine.runtime().core();
           if (core == nullptr) return {};
           return session_call(*core);
         })
      .value_or(std::vector<Emit>{});
}

}  // namespace

void apply_reply(Engine& engine, const Emitter& emitter, std::span<const Emit> effects) {
  if (effects.empty()) return;
  const linux_core::runtime::Runtime* core = nullptr;
  try {
    core = engine.runtime().core();
  } catch (...) {
  }
  apply_effects(emitter, effects, core ? &core->desktop : nullptr);
}

void register_properties(Engine& engine, const Emitter& emitter) {
  PropertyMenu menu;
  try {
    linux_core::runtime::Runtime* core = engine.runtime().core();
    if (core == nullptr) return;
    menu = property_menu(core->desktop);
  } catch (...) {
    return;
  }
  const wire::Variant registered[] = {menu.input_mode};
  emitter.send("RegisterProperties", g_variant_new("(v)", wire::prop_list(registered).get()));
  for (const wire::Variant& row : menu.rows) update_property(emitter, row);
  update_property(emitter, menu.input_mode);
}

void end_session(Engine& engine, const Emitter& emitter) {
  const auto effects = session_effects(engine, [&](linux_core::runtime::Runtime& core) {
    return linux_core::session::end_session(core, linux_core::runtime::ContextToken{engine.token()},
                                            engine.state());
  });
  apply_reply(engine, emitter, effects);
}

void navigate(Engine& engine, const Emitter& emitter,
              desktop_core::keys::navigation::CandidateNavigation direction) {
  const auto effects = session_effects(engine, [&](linux_core::runtime::Runtime& core) {
    return linux_core::session::navigate_from_panel(
        core, linux_core::runtime::ContextToken{engine.token()}, engine.state(), direction);
  });
  apply_reply(engine, emitter, effects);
}

}  // namespace hoana::linux_ibus::engine
