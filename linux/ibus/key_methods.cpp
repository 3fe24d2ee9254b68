/*
 * Unpacks the daemon's key, menu and click calls and runs them on an engine. A key goes from
 * key_event through raw_key to handle_key, which asks the engine's key road for a reply, sends the
 * signals in it and returns the handled flag. process_key_event wraps that path for a GDBus
 * invocation, while the key lane calls key_event and key_event_reply directly.
 */
#include "linux/ibus/key_methods.h"

#include <optional>
#include <string_view>

#include "linux/core/context_session.h"
#include "linux/ibus/effect_signals.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/engine_operations.h"
#include "linux/ibus/failure_guard.h"

namespace hoana::linux_ibus::engine {

namespace {

// The menu property itself and the separators are rows of the menu, not actions.
bool is_inert(std::string_view name) {
  return name == "InputMode" || name.starts_with("separator-");
}

}  // namespace

linux_core::session::RawKey raw_key(std::uint32_t keyval, std::uint32_t keycode,
                                    std::uint32_t state) {
  // Key code 30 becomes 38, while 0 stays 0 instead of turning into code 8.
  return {keyval, keycode == 0 ? 0 : keycode + 8, state};
}

bool handle_key(Engine& engine, const Emitter& emitter, const linux_core::session::RawKey& key) {
  // A stand-in runtime has no session layer: every key goes on to the application.
  const auto reply = guarded([&]() -> std::optional<linux_core::executor::KeyReply> {
    auto* session = engine.session();
    if (session == nullptr) return std::nullopt;
    return engine.key_road()(*session, key);
  });
  // Empty outside when the guarded call failed, empty inside when there is no session: either way
  // no signal goes out and the key counts as unhandled.
  if (!reply || !*reply) return false;
  const auto& ran = **reply;
  // Outside the guard, so an exception from here passes through key_event to its caller; on the
  // lane, answer() turns it into an error reply.
  apply_reply(engine, emitter, ran.emits);
  return ran.handled;
}

bool key_event(Engine& engine, const Emitter& emitter, GVariant* parameters) {
  guint32 keyval = 0;
  guint32 keycode = 0;
  guint32 state = 0;
  g_variant_get(parameters, "(uuu)", &keyval, &keycode, &state);
  return handle_key(engine, emitter, raw_key(keyval, keycode, state));
}

GVariant* key_event_reply(bool handled) { return g_variant_new("(b)", handled ? TRUE : FALSE); }

void process_key_event(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  const bool handled = key_event(engine, Emitter::for_call(invocation, &engine.kept()), parameters);
  g_dbus_method_invocation_return_value(invocation, key_event_reply(handled));
}

void property_activate(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  const gchar* name = nullptr;
  // `&s` borrows the text from `parameters`, so `name` and `key` are good only while those live.
  g_variant_get(parameters, "(&su)", &name, nullptr);
  const std::string_view key = name;
  if (!is_inert(key)) activate_menu(engine, Emitter::for_call(invocation, &engine.kept()), key);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void candidate_clicked(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  guint32 index = 0;
  g_variant_get(parameters, "(uuu)", &index, nullptr, nullptr);
  click(engine, Emitter::for_call(invocation, &engine.kept()), index);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace hoana::linux_ibus::engine
