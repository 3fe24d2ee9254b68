// The eight global actions, the input-mode switch and the symbol pick.
#include "desktop/core/composing/intent_executor.h"
#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/telex_guide_rows.h"
#include "desktop/core/settings/setting_keys.h"
#include "desktop/core/symbols/symbol_table.h"
#include "linux/core/chrome.h"
#include "linux/core/key_surface.h"
#include "linux/core/launch_seam.h"
#include "linux/core/run_key.h"
#include "linux/core/table_presentation.h"

namespace hoana::linux_core::chrome {
namespace {

namespace ie = desktop_core::composing::intent_executor;
namespace keys_doc = desktop_core::settings::document;
using desktop_core::DesktopPlatform;
using desktop_core::keys::bindings::ComposingKeyBindings;
using desktop_core::keys::intent::ComposingKeyIntent;
using desktop_core::keys::key_event::KeyEventSnapshot;
using desktop_core::settings::choices::CandidateDisplayChoice;
using desktop_core::settings::engine_settings::InputModeSwitch;
using desktop_core::strings::generated::StringKey;
using Kind = ComposingKeyIntent::Kind;

// Tells whether an action has a meaning in the given mode. A false answer makes perform_global
// return no effects and leave the settings as they are.
bool acts_in(ShortcutAction action, InputMode mode) {
  switch (action) {
    case ShortcutAction::ToggleTranslateSwapped:
    case ShortcutAction::CycleCandidateDisplayMode:
    case ShortcutAction::ShowTelexGuide:
      return mode != InputMode::Tps;
    case ShortcutAction::ShowTpsKeyboard:
      return mode == InputMode::Tps;
    default:
      return true;
  }
}

// Recent symbols that the table holds, then the rest of the table in its order.
std::vector<std::string> picker_symbols(const desktop_core::symbols::SymbolTable& table,
                                        const std::vector<std::string>& recent) {
  // With a table of a, b, c, d and recent symbols c, x, a the result is c, a, b, d: x is dropped
  // because the table lacks it, and c and a are not repeated.
  std::vector<std::string> symbols;
  const auto in_table = [&table](const std::string& symbol) {
    for (const auto& category : table.categories()) {
      if (std::find(category.symbols.begin(), category.symbols.end(), symbol) !=
          category.symbols.end()) {
        return true;
      }
    }
    return false;
  };
  for (const auto& symbol : recent) {
    if (in_table(symbol)) symbols.push_back(symbol);
  }
  // Fixed here because the list grows below. The duplicate check looks at the recent prefix only,
  // so a symbol that sits in two categories and is not recent is listed twice.
  const std::size_t recent_count = symbols.size();
  for (const auto& category : table.categories()) {
    for (const auto& symbol : category.symbols) {
      // Computed anew on each pass, since push_back may reallocate the vector and invalidate
      // earlier iterators.
      const auto recent_end = symbols.begin() + static_cast<std::ptrdiff_t>(recent_count);
      if (std::find(symbols.begin(), recent_end, symbol) == recent_end) symbols.push_back(symbol);
    }
  }
  return symbols;
}

// One run of a global action. It reads the settings once at construction and collects its effects
// in emits_, in the order in which the steps happen.
class Action {
 public:
  Action(runtime::Runtime& runtime, ContextToken token, EngineState& state)
      : runtime_(runtime),
        token_(token),
        state_(state),
        document_(runtime.desktop.settings()->current()),
        bindings_(ComposingKeyBindings::from_document(*document_, DesktopPlatform::Linux)) {}

  const SettingsDocument& document() const { return *document_; }
  void present() {
    present_table(state_, *document_, bindings_.input_mode, bindings_.slot_key_set, emits_);
  }
  // Replaces the document only. The bindings stay as they were built at construction, so present()
  // goes on using the input mode and slot keys from then.
  void reread() { document_ = runtime_.desktop.settings()->current(); }
  // Adds no table effect when no picker is open, so perform can call it unconditionally.
  void close_picker() {
    if (!state_.symbol_picker) return;
    state_.symbol_picker.reset();
    present();
  }

  void symbol_picker();
  void telex_guide();
  void perform(ShortcutAction action);

  std::vector<executor::Emit> emits_;

 private:
  bool has_store() const { return runtime_.config_directory.has_value(); }

  runtime::Runtime& runtime_;
  ContextToken token_;
  EngineState& state_;
  // Must stay declared before bindings_: members are initialised in declaration order, and the
  // bindings are built from this document.
  std::shared_ptr<const SettingsDocument> document_;
  ComposingKeyBindings bindings_;
};

// Toggles the picker. Opening it first commits a running composition, so that the symbol picked
// later does not land in the middle of one.
void Action::symbol_picker() {
  if (state_.symbol_picker) {
    close_picker();
    return;
  }
  if (state_.password_field) return;
  const auto* table = desktop_core::symbols::SymbolTable::bundled();
  if (table == nullptr) return;
  if (session::is_composing(runtime_, token_)) {
    runtime_.desktop.prepare_for_first_key();
    // Worked out before the commit across modes below, which clears the candidate list. In Tps
    // mode the composition is committed as it stands, even with a list open.
    const bool highlighted = state_.has_candidates() && bindings_.input_mode != InputMode::Tps;
    const session::KeyTurn turn{token_, state_, *document_, bindings_.input_mode,
                                bindings_.slot_key_set};
    // is_composing has already given up its own guard by now. This one is held over both commits,
    // so the state checked between them cannot change.
    auto guard = runtime_.desktop.lock_coordinator();
    auto settled = session::commit_across_tps(*guard, turn);
    emits_.insert(emits_.end(), settled.begin(), settled.end());
    // A composition committed across a mode switch just now is not committed again.
    if (guard->claim(token_).is_composing()) {
      // The empty snapshot is enough, because run_key reads it only for a pass-through key and
      // neither of these intents is one.
      auto committed = session::run_key(
          *guard, turn, KeyEventSnapshot{},
          ComposingKeyIntent(highlighted ? Kind::CommitHighlightedCandidate : Kind::Commit));
      emits_.insert(emits_.end(), committed.emits.begin(), committed.emits.end());
      // If something is still being composed after the commit, the picker stays closed, but the
      // effects gathered so far are still returned.
      if (guard->claim(token_).is_composing()) return;
    }
  }
  state_.symbol_picker =
      session::SymbolPicker::open(picker_symbols(*table, document_->recent_symbols()));
  present();
}

// Toggles the guide. On the second press the flag is already cleared when present() runs, so the
// table is worked out from the ordinary state again.
void Action::telex_guide() {
  const bool was_shown = state_.guide_shown;
  state_.guide_shown = !was_shown;
  if (was_shown) {
    present();
    return;
  }
  const auto strings = runtime_.desktop.strings();
  executor::LookupTableContent guide;
  // The title takes the first row and counts towards the page size: with six guide rows the page
  // size is 7, so the whole guide fits on one page. Labels and cursor keep their defaults, none
  // and hidden.
  guide.candidates.emplace_back(strings.resolve(StringKey::i18n_settings_toneSchemeTelex));
  for (const auto& row : desktop_core::keys::telex_guide_rows::telex_guide_rows(
           static_cast<std::uint8_t>(bindings_.input_mode), strings)) {
    guide.candidates.push_back(std::string(row.keys) + "  " + row.label);
  }
  guide.page_size = static_cast<std::uint32_t>(guide.candidates.size());
  guide.vertical = true;
  emits_.emplace_back(executor::emits::ShowTable{std::move(guide)});
  // Set by hand because this table is emitted here and not through present_table. Without it the
  // hide that has to follow a shown table could be missed.
  state_.table_shown = true;
}

// Closes whatever else occupies the table before acting. The guide and the picker are each spared
// for their own action, which needs to see that it is open in order to toggle it.
void Action::perform(ShortcutAction action) {
  if (action != ShortcutAction::ShowTelexGuide && state_.guide_shown) {
    state_.guide_shown = false;
    present();
  }
  // Has to come before close_picker. Otherwise an open picker would be closed there and then
  // opened again by its own shortcut.
  if (action == ShortcutAction::ShowSymbolPicker) {
    symbol_picker();
    return;
  }
  close_picker();
  switch (action) {
    case ShortcutAction::ToggleRomanization:
    case ShortcutAction::ToggleTps:
      switch_input_mode(runtime_, state_, bindings_.input_mode, bindings_.slot_key_set,
                        action == ShortcutAction::ToggleTps ? InputModeSwitch::ToggleTps
                                                            : InputModeSwitch::ToggleRomanization,
                        emits_);
      return;
    case ShortcutAction::ToggleTranslateSwapped:
      // Romanisation alone has nothing to swap.
      if (document_->engine_settings().candidate_display == CandidateDisplayChoice::RomanOnly) {
        return;
      }
      // The value is inverted on the document handed to the edit, not on the copy read at
      // construction, which may be older by now.
      runtime_.desktop.update_settings("toggle_translate_swapped", [](SettingsDocument& document) {
        document.set_bool(keys_doc::kIsTranslateSwapped,
                          !document.boolean(keys_doc::kIsTranslateSwapped));
      });
      if (!has_store()) return;
      reread();
      // The document has to be reread first, since the list is presented by its settings. Without
      // a refetch the cursor and row count stay as they are.
      represent_open_list(runtime_, token_, state_, *document_, false);
      present();
      emits_.emplace_back(executor::emits::StatusChanged{});
      return;
    case ShortcutAction::CycleCandidateDisplayMode:
      runtime_.desktop.update_settings(
          "cycle_candidate_display_mode", [](SettingsDocument& document) {
            const auto name = keys_doc::kCandidateDisplayMode.name;
            const auto current = document.raw_string(name);
            // The cycle runs from combined to romanOnly to sideBySide and back to combined. A
            // value that is none of these also goes to combined.
            const std::string_view next = current == "romanOnly"  ? "sideBySide"
                                          : current == "combined" ? "romanOnly"
                                                                  : "combined";
            document.set_raw_string(name, next);
          });
      if (!has_store()) return;
      reread();
      // A change of display can change the number of rows, so the list is fetched again and the
      // selection is rebuilt with it.
      represent_open_list(runtime_, token_, state_, *document_, true);
      present();
      emits_.emplace_back(executor::emits::StatusChanged{});
      emits_.emplace_back(executor::emits::ShowModeInfo{});
      return;
    case ShortcutAction::ShowTelexGuide:
      telex_guide();
      return;
    case ShortcutAction::ShowTpsKeyboard:
      launch_seam::toggle_tps_keyboard();
      return;
    case ShortcutAction::OpenLastSettingsPane:
      launch_seam::open_settings(std::nullopt);
      return;
    // Dealt with before the switch; listed so that the switch names each action.
    case ShortcutAction::ShowSymbolPicker:
      return;
  }
}

}  // namespace

// The mode test and the action use the same document, so a settings change in between cannot make
// them disagree. The effects are moved out explicitly because a member, unlike a local variable,
// is not moved on return by itself.
std::vector<executor::Emit> perform_global(runtime::Runtime& runtime, ContextToken token,
                                           EngineState& state, ShortcutAction action) {
  Action run(runtime, token, state);
  if (!acts_in(action, run.document().choice(keys_doc::kInputMode))) return {};
  run.perform(action);
  return std::move(run.emits_);
}

// Leaves a running composition alone. If the switch crosses the Tps boundary, commit_across_tps
// settles the composition on a later call. Without a configuration directory it returns right
// after the update, with the list and the effects untouched.
void switch_input_mode(runtime::Runtime& runtime, EngineState& state, InputMode input_mode,
                       CandidateSlotKeySet slot_key_set, InputModeSwitch target,
                       std::vector<executor::Emit>& emits) {
  runtime.desktop.update_settings("switch_input_mode", [target](SettingsDocument& document) {
    document.switch_input_mode(target);
  });
  if (!runtime.config_directory) return;
  const auto document = runtime.desktop.settings()->current();
  // The candidates were fetched under the previous mode, so they are dropped before the table is
  // presented.
  state.candidates.clear();
  state.reset_selection();
  present_table(state, *document, input_mode, slot_key_set, emits);
  emits.emplace_back(executor::emits::StatusChanged{});
  emits.emplace_back(executor::emits::ShowModeInfo{});
}

// Does nothing without an index, without an open picker or with an index past the end: with 30
// symbols, 29 is the last one accepted.
std::vector<executor::Emit> pick_symbol(runtime::Runtime& runtime, ContextToken token,
                                        EngineState& state, const SettingsDocument& document,
                                        InputMode input_mode, CandidateSlotKeySet slot_key_set,
                                        std::optional<std::size_t> index) {
  std::vector<executor::Emit> emits;
  if (!index || !state.symbol_picker || *index >= state.symbol_picker->symbols.size()) {
    return emits;
  }
  // Copied, because the reset on the next line destroys the list it comes from.
  const std::string symbol = state.symbol_picker->symbols[*index];
  state.symbol_picker.reset();
  runtime.desktop.prepare_for_first_key();
  // The flag is read and cleared before the insertion, as run_key does, so an automatic space can
  // serve only the very next input.
  const bool auto_space_before = state.auto_space_pending;
  state.auto_space_pending = false;
  executor::KeySurface surface(state.selection, state.surrounding_text(), auto_space_before,
                               session::is_vertical_layout(document));
  {
    // The guard ends with this block, so the coordinator is released before the table is presented
    // and the settings are updated.
    auto guard = runtime.desktop.lock_coordinator();
    auto& manager = guard->claim(token);
    // A swap puts the symbol in place of the preceding automatic space. If that does not happen,
    // the symbol is inserted as it is and the manager is told, since it was not typed through the
    // composition.
    if (!ie::swap_auto_space(symbol, document, manager, surface)) {
      surface.insert_external(symbol);
      manager.note_character_typed_outside_composition(symbol);
    }
  }
  state.auto_space_pending = surface.recorder.auto_space_inserted;
  emits = surface.recorder.take_emits();
  present_table(state, document, input_mode, slot_key_set, emits);
  runtime.desktop.update_settings("record_recent_symbol", [&symbol](SettingsDocument& edited) {
    edited.note_recent_symbol(symbol);
  });
  return emits;
}

// Presents the open list again under changed settings. With refetch the selection starts over on
// the first row; without it the cursor keeps its place.
void represent_open_list(runtime::Runtime& runtime, ContextToken token, EngineState& state,
                         const SettingsDocument& document, bool refetch) {
  if (!state.has_candidates()) return;
  auto* mutex = runtime.desktop.coordinator_if_built();
  if (mutex == nullptr) return;
  auto guard = mutex->lock();
  // Checked before the claim, so that a settings change made from this context does not take the
  // coordinator away from another one.
  if (guard->owner() == token) {
    ie::represent_list(document, guard->claim(token), state.candidates, refetch);
    if (refetch) {
      // The rows presented, as typing counts them: combined display shows more rows than
      // candidates.
      state.selection = executor::selection_for(state.candidates);
    }
  }
  state.selection.first_slot_shifted = state.candidates.leading_literal();
}

}  // namespace hoana::linux_core::chrome
