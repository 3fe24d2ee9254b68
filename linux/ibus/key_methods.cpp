#include "linux/ibus/key_methods.h"

#include <array>
#include <optional>
#include <string_view>

#include "desktop/core/keys/shortcut_actions.h"
#include "linux/core/chrome.h"
#include "linux/core/launch_seam.h"
#include "linux/core/session.h"
#include "linux/core/table_presentation.h"
#include "linux/ibus/effect_signals.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/engine_operations.h"
#include "linux/ibus/failure_guard.h"

namespace hoana::linux_ibus::engine {

namespace {

using desktop_core::keys::shortcut_actions::ShortcutAction;
using linux_core::executor::Emit;
using linux_core::runtime::ContextToken;

// The rows of our property menu that act, by key; every other key does nothing.
struct MenuAction {
  std::string_view key;
  ShortcutAction action;
};
constexpr std::array<MenuAction, 5> kMenuActions = {{
    {"toggleRomanization", ShortcutAction::ToggleRomanization},
    {"toggleTps", ShortcutAction::ToggleTps},
    {"cycleCandidateDisplayMode", ShortcutAction::CycleCandidateDisplayMode},
    {"showTpsKeyboard", ShortcutAction::ShowTpsKeyboard},
    {"settings", ShortcutAction::OpenLastSettingsPane},
}};

// The menu property itself and the separators are rows of the menu, not actions.
bool is_inert(std::string_view name) {
  return name == "InputMode" || name.starts_with("separator-");
}

std::vector<Emit> activate(Engine& engine, std::string_view name) {
  if (name == "about") {
    // No global action opens a given pane: the launcher starts the program on it.
    (void)linux_core::launch_seam::open_settings("about");
    return {};
  }
  auto* core = engine.runtime().core();
  if (core == nullptr) return {};
  for (const MenuAction& row : kMenuActions) {
    if (row.key == name)
      return linux_core::chrome::perform_global(*core, ContextToken{engine.token()}, engine.state(),
                                                row.action);
  }
  return {};
}

}  // namespace

linux_core::session::RawKey raw_key(std::uint32_t keyval, std::uint32_t keycode,
                                    std::uint32_t state) {
  return {keyval, keycode == 0 ? 0 : keycode + 8, state};
}

bool handle_key(Engine& engine, const Emitter& emitter, const linux_core::session::RawKey& key) {
  // A stand-in runtime has no session layer: every key goes on to the application.
  auto* core = engine.runtime().core();
  if (core == nullptr) return false;
  const auto reply = guarded(
      [&] { return engine.key_road()(*core, ContextToken{engine.token()}, engine.state(), key); });
  if (!reply) return false;
  apply_reply(engine, emitter, reply->emits);
  return reply->handled;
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
  const bool handled = key_event(engine, Emitter::for_call(invocation), parameters);
  g_dbus_method_invocation_return_value(invocation, key_event_reply(handled));
}

void property_activate(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  const gchar* name = nullptr;
  g_variant_get(parameters, "(&su)", &name, nullptr);
  const std::string_view key = name;
  if (!is_inert(key)) {
    const auto effects = guarded([&] { return activate(engine, key); });
    if (effects) apply_reply(engine, Emitter::for_call(invocation), *effects);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void candidate_clicked(Engine& engine, GDBusMethodInvocation* invocation, GVariant* parameters) {
  guint32 index = 0;
  g_variant_get(parameters, "(uuu)", &index, nullptr, nullptr);
  if (auto* core = engine.runtime().core()) {
    const auto effects = guarded(
        [&] { return linux_core::session::click_from_panel(*core, engine.state(), index); });
    if (effects) apply_reply(engine, Emitter::for_call(invocation), *effects);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace hoana::linux_ibus::engine
