/*
 * Passes a key through stages that may each consume it, adding to one reply as they go, so what an
 * early stage emits is kept when the key travels on. What belongs to the context, such as the
 * candidates, picker, guide and held shortcut, sits in EngineState. The composition sits in the
 * coordinator, which contexts share and own by token, so it is settled and run under the
 * coordinator's lock. Ending a session clears both sides, and the panel's buttons join the same
 * road at run_key.
 */
#include "linux/core/session.h"

#include "desktop/core/composing/intent_executor.h"
#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/intent_decision.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/keys/symbol_picker_intent.h"
#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"
#include "linux/core/chrome.h"
#include "linux/core/null_recorder.h"
#include "linux/core/runtime.h"
#include "linux/core/table_presentation.h"
#include "linux/platform/key_translation.h"

namespace hoana::linux_core::session {
namespace {

constexpr std::string_view kTarget = "hoana_linux_core::session";
constexpr char kEscape[] = "\x1B";

namespace ie = desktop_core::composing::intent_executor;
namespace shortcuts = desktop_core::keys::shortcut_actions;
using desktop_core::DesktopPlatform;
using desktop_core::keys::bindings::ComposingKeyBindings;
using desktop_core::keys::intent::SymbolPickerIntent;
using desktop_core::settings::choices::InputMode;
using shortcuts::ShortcutAction;
using Kind = ComposingKeyIntent::Kind;

bool plain_escape(const KeyEventSnapshot& snapshot) {
  return snapshot.text == kEscape && !snapshot.control && !snapshot.alt && !snapshot.super;
}

// These are remembered in pending_shortcut until a release or a different key, so their
// auto-repeat is swallowed. Other actions run again on each repeat.
bool is_held_action(ShortcutAction action) {
  return action == ShortcutAction::ShowSymbolPicker || action == ShortcutAction::ShowTelexGuide ||
         action == ShortcutAction::ShowTpsKeyboard;
}

// The picker's part of a key; true when the key is consumed, false when it goes on unopened.
bool picker_key(runtime::Runtime& runtime, ContextToken token, EngineState& state,
                const KeyEventSnapshot& snapshot, const SettingsDocument& document,
                const ComposingKeyBindings& bindings, executor::KeyReply& reply) {
  const auto decided = SymbolPickerIntent::intent(snapshot, bindings, DesktopPlatform::Linux);
  // The caller has checked that the picker is open. The reference is not used after the picker is
  // reset or handed to pick_symbol.
  auto& picker = *state.symbol_picker;
  switch (decided.kind) {
    case SymbolPickerIntent::Kind::Navigate:
      picker.selection.navigate(decided.navigation, is_vertical_layout(document));
      present_table(state, document, bindings.input_mode, bindings.slot_key_set, reply.emits);
      return true;
    case SymbolPickerIntent::Kind::PickSlot:
    case SymbolPickerIntent::Kind::PickHighlighted: {
      // Stays empty when the slot has no entry or there are no symbols. The key is still consumed,
      // and pick_symbol is told that nothing was chosen.
      std::optional<std::size_t> index;
      if (decided.kind == SymbolPickerIntent::Kind::PickSlot) {
        index = picker.selection.candidate_index_for_key_slot(decided.slot);
      } else if (!picker.symbols.empty()) {
        index = picker.selection.cursor;
      }
      auto picked = chrome::pick_symbol(runtime, token, state, document, bindings.input_mode,
                                        bindings.slot_key_set, index);
      reply.emits.insert(reply.emits.end(), picked.begin(), picked.end());
      return true;
    }
    case SymbolPickerIntent::Kind::Close:
    case SymbolPickerIntent::Kind::PassOn:
      // Reset before presenting, so that present_table falls back to the candidates beneath or
      // hides the table. A passed-on key returns false with that change already in the reply.
      state.symbol_picker.reset();
      present_table(state, document, bindings.input_mode, bindings.slot_key_set, reply.emits);
      return decided.kind == SymbolPickerIntent::Kind::Close;
  }
  return true;
}

// A composition typed before a switch across the phonetic symbols is committed before the key
// is read; a coordinator not built yet holds none.
void settle_mode_switch(runtime::Runtime& runtime, const KeyTurn& turn, executor::KeyReply& reply) {
  auto* mutex = runtime.desktop.coordinator_if_built();
  if (mutex == nullptr) return;
  // The guard ends with this function, which matters because process_key afterwards asks
  // is_composing, which tries the same lock, and then takes the lock again for run_key.
  auto guard = mutex->lock();
  auto committed = commit_across_tps(*guard, turn);
  reply.emits.insert(reply.emits.end(), committed.begin(), committed.end());
}

void note_outside_composition(runtime::Runtime& runtime, ContextToken token,
                              const KeyEventSnapshot& snapshot, InputMode input_mode) {
  const auto text = desktop_core::keys::intent::document_text(snapshot, input_mode);
  if (!text) return;
  // Does not wait for a busy coordinator: the key is going to the application anyway, and the note
  // is skipped instead.
  auto guard = runtime.desktop.try_coordinator();
  // Ownership is checked before the claim, since claiming for a context that is not the owner
  // would drop the owner's composition.
  if (!guard || (*guard)->owner() != token) return;
  (*guard)->claim(token).note_character_typed_outside_composition(*text);
}

}  // namespace

executor::KeyReply process_raw_key(runtime::Runtime& runtime, ContextToken token,
                                   EngineState& state, const RawKey& key) {
  if (linux_platform::key_translation::is_release(key)) {
    state.pending_shortcut.reset();
    return {};
  }
  const auto snapshot = linux_platform::key_translation::snapshot(key);
  // A key that yields no snapshot goes back unhandled and leaves the held shortcut as it was.
  if (!snapshot) return {};
  return process_key(runtime, token, state, *snapshot);
}

executor::KeyReply process_key(runtime::Runtime& runtime, ContextToken token, EngineState& state,
                               const KeyEventSnapshot& snapshot) {
  // Held until the function returns, because KeyTurn and the helpers take references to the
  // document inside it.
  const auto document = runtime.desktop.settings()->current();
  const ComposingKeyBindings& bindings = state.bindings.of(document);
  const auto action =
      shortcuts::matching(snapshot, state.bindings.shortcuts_of(document), DesktopPlatform::Linux);
  executor::KeyReply reply;

  // Auto-repeat of a held shortcut that toggles something visible would flicker it.
  if (state.pending_shortcut) {
    // Both sides are optional, so a key that matches no shortcut compares unequal, clears the held
    // one and carries on.
    if (state.pending_shortcut == action) return {{}, true};
    state.pending_shortcut.reset();
  }

  // A key that is no shortcut takes the guide down and brings back whatever table belongs there.
  // Escape stops at that; another key goes on to do its usual work.
  if (!action && state.guide_shown) {
    state.guide_shown = false;
    present_table(state, *document, bindings.input_mode, bindings.slot_key_set, reply.emits);
    if (plain_escape(snapshot)) {
      reply.handled = true;
      return reply;
    }
  }

  if (action) {
    if (is_held_action(*action)) state.pending_shortcut = action;
    // Assigning loses nothing: the guide branch above, the one earlier place that emits, is
    // skipped when there is an action.
    reply.emits = chrome::perform_global(runtime, token, state, *action);
    reply.handled = true;
    return reply;
  }

  // Only global shortcuts act in a password field; nothing typed there reaches the engine.
  if (state.password_field) {
    // The reply stays unhandled, so the key reaches the field, while a picker left open is closed
    // first.
    state.auto_space_pending = false;
    if (state.symbol_picker) {
      state.symbol_picker.reset();
      present_table(state, *document, bindings.input_mode, bindings.slot_key_set, reply.emits);
    }
    return reply;
  }

  if (state.symbol_picker &&
      picker_key(runtime, token, state, snapshot, *document, bindings, reply)) {
    reply.handled = true;
    return reply;
  }

  // The switch may go off while a list is open. The list is dropped before the intent is decided,
  // because the decision depends on has_candidates(); the composition itself is not touched here.
  if (!bindings.candidate_window_enabled && state.has_candidates()) {
    state.candidates.clear();
    state.reset_selection();
    reply.emits.emplace_back(executor::emits::HideTable{});
    state.table_shown = false;
  }

  const KeyTurn turn{token, state, *document, bindings.input_mode, bindings.slot_key_set};
  settle_mode_switch(runtime, turn, reply);

  // Asked after the settling, which may just have committed the composition; asked earlier, the
  // intent would be decided for one that is gone.
  const bool composing = is_composing(runtime, token);
  const auto intent = desktop_core::keys::intent::intent(
      snapshot, composing, state.has_candidates(), bindings, DesktopPlatform::Linux);
  // The kind only: the intent's text is what the user typed.
  log::debug(kTarget, "key.intent", "kind", desktop_core::keys::intent::debug_name(intent.kind()),
             "composing", composing, "candidates", state.has_candidates());

  // A pass-through key can still be consumed when an automatic space is pending and the
  // surrounding text is available. Otherwise it leaves here, before the lexicon is prepared or the
  // coordinator's lock is waited for.
  if (intent.kind() == Kind::PassThrough &&
      !ie::pass_through_may_consume(snapshot, *document,
                                    state.surrounding_text() && state.auto_space_pending)) {
    note_outside_composition(runtime, token, snapshot, bindings.input_mode);
    return reply;
  }

  // A missing lexicon is only logged; the key still runs.
  if (!runtime.desktop.prepare_for_first_key().lexicon) log::warn(kTarget, "key.no_lexicon");
  auto guard = runtime.desktop.lock_coordinator();
  auto ran = run_key(*guard, turn, snapshot, intent);
  // Appended, so that a commit made by the settling reaches the front end before what this key
  // produces.
  reply.emits.insert(reply.emits.end(), ran.emits.begin(), ran.emits.end());
  reply.handled = ran.handled;
  return reply;
}

std::vector<executor::Emit> end_session(runtime::Runtime& runtime, ContextToken token,
                                        EngineState& state) {
  std::vector<executor::Emit> emits;
  if (auto* mutex = runtime.desktop.coordinator_if_built()) {
    auto guard = mutex->lock();
    // Another context's composition is left alone. For the owner, the cancel comes before the
    // release, while the claim still stands.
    if (guard->owner() == token) {
      auto& manager = guard->claim(token);
      // What the cancel records goes here and not into the returned emits.
      NullRecorder dropped;
      if (manager.is_composing()) manager.cancel_composition(dropped);
      guard->release(token);
    }
  }
  if (state.table_shown) {
    emits.emplace_back(executor::emits::HideTable{});
    state.table_shown = false;
  }
  // Cleared whether or not this context owned the coordinator, so the next session starts with no
  // list, picker, guide or held shortcut.
  state.candidates.clear();
  state.reset_selection();
  state.auto_space_pending = false;
  state.guide_shown = false;
  state.symbol_picker.reset();
  state.pending_shortcut.reset();
  return emits;
}

std::vector<executor::Emit> navigate_from_panel(
    runtime::Runtime& runtime, ContextToken token, EngineState& state,
    desktop_core::keys::navigation::CandidateNavigation direction) {
  std::vector<executor::Emit> emits;
  const auto document = runtime.desktop.settings()->current();
  const ComposingKeyBindings& bindings = state.bindings.of(document);
  if (state.guide_shown) return emits;
  if (state.symbol_picker) {
    state.symbol_picker->selection.navigate(direction, is_vertical_layout(*document));
    present_table(state, *document, bindings.input_mode, bindings.slot_key_set, emits);
    return emits;
  }
  if (!state.has_candidates()) return emits;
  const KeyTurn turn{token, state, *document, bindings.input_mode, bindings.slot_key_set};
  // One guard spans both calls, as run_key needs the lock held and the mode switch already
  // settled.
  auto guard = runtime.desktop.lock_coordinator();
  emits = commit_across_tps(*guard, turn);
  // The commit closed the list: nothing is left to move through.
  if (!emits.empty()) return emits;
  // No key lies behind a button, so the snapshot is empty and the reply's handled flag goes
  // unused.
  auto ran = run_key(*guard, turn, KeyEventSnapshot{}, ComposingKeyIntent::navigate(direction));
  emits.insert(emits.end(), ran.emits.begin(), ran.emits.end());
  return emits;
}

}  // namespace hoana::linux_core::session
