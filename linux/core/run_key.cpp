/*
 * Carries out one decided key on the composition. run_key claims the manager for the context, lets
 * IntentRun change the composition, the candidate list and the selection, and then appends the
 * table effects to the recorded text effects. The automatic-space flag passes from one key to the
 * next through the context's state. commit_across_tps settles a composition left over from the
 * other side of the Tps boundary before a key is run.
 */
#include "linux/core/run_key.h"

#include "desktop/core/composing/intent_executor.h"
#include "desktop/core/keys/intent_decision.h"
#include "desktop/core/policies/auto_space.h"
#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"
#include "linux/core/key_surface.h"
#include "linux/core/runtime.h"
#include "linux/core/table_presentation.h"

namespace hoana::linux_core::session {
namespace {

constexpr std::string_view kTarget = "hoana_linux_core::session";

namespace ie = desktop_core::composing::intent_executor;
namespace auto_space = desktop_core::policies::auto_space;
namespace outcomes = desktop_core::composing::outcomes;
using desktop_core::composing::manager::ComposingManager;
using desktop_core::settings::choices::InputMode;
using desktop_core::settings::document::SettingsDocument;
using Kind = ComposingKeyIntent::Kind;

std::string debug(const std::optional<ContextToken>& token) {
  return token ? token->debug() : "None";
}

// One key's work on the claimed manager; the table is presented by the caller afterwards.
class IntentRun {
 public:
  IntentRun(ComposingManager& manager, EngineState& state, executor::KeySurface& surface,
            const SettingsDocument& document)
      : manager_(manager), state_(state), surface_(surface), document_(document) {}

  bool run(const KeyEventSnapshot& snapshot, const ComposingKeyIntent& intent);

 private:
  // Fetches afresh; the selection then counts the rows shown. The old list is released first:
  // freed after the fetch, it sits at the top of the heap and every key pays for trimming it.
  void refresh() {
    state_.candidates = {};
    ie::refresh_list(document_, manager_, state_.candidates);
    // Built after the fetch, because it counts the rows of the new list.
    state_.selection = executor::selection_for(state_.candidates);
  }
  void close_list() {
    state_.candidates.clear();
    state_.reset_selection();
  }
  // Leaves the selection untouched when there is no list to close.
  void close_list_if_open() {
    if (state_.has_candidates()) close_list();
  }
  bool tps_mode() const { return ie::is_tps(document_); }
  void commit_candidate(std::optional<std::size_t> index, bool flip) {
    ie::commit_candidate(index, flip, document_, manager_, state_.candidates, surface_);
  }
  void tps_key(const std::string& text);
  bool pass_through(const KeyEventSnapshot& snapshot);

  ComposingManager& manager_;
  EngineState& state_;
  executor::KeySurface& surface_;
  const SettingsDocument& document_;
};

// A key that changed the composition makes the open list stale, so it is closed. Of the keys
// without effects only a space with the caret at the end does something: it opens the candidates,
// or commits if the candidate window is turned off.
void IntentRun::tps_key(const std::string& text) {
  const auto outcome = manager_.tps_key(text, surface_);
  if (std::holds_alternative<outcomes::TpsKeyOutcome::Applied>(outcome.value)) {
    close_list_if_open();
    return;
  }
  const auto* no_effects = std::get_if<outcomes::TpsKeyOutcome::NoEffects>(&outcome.value);
  if (no_effects == nullptr || !no_effects->caret_at_end || text != " ") return;
  if (document_.boolean(desktop_core::settings::document::kCandidateWindowEnabled)) {
    refresh();
  } else {
    manager_.commit_composition(surface_);
    close_list();
  }
}

// Handles text typed outside a composition. The swap is tried first, since it replaces the
// automatic space; plain insertion comes after it. The manager is told of the text whether we
// insert it or the application does.
bool IntentRun::pass_through(const KeyEventSnapshot& snapshot) {
  const auto input_mode = document_.choice(desktop_core::settings::document::kInputMode);
  const auto text = desktop_core::keys::intent::document_text(snapshot, input_mode);
  if (!text) return false;
  const auto punctuation = ie::document_punctuation(document_, *text);
  // In Tps mode the swap is offered the converted punctuation, in other modes the text as typed.
  const std::string& swapped = tps_mode() && punctuation ? *punctuation : *text;
  if (ie::swap_auto_space(swapped, document_, manager_, surface_)) return true;
  if (punctuation) {
    surface_.insert_external(*punctuation);
    manager_.note_character_typed_outside_composition(*punctuation);
    return true;
  }
  if (snapshot.insert_passed_text) {
    surface_.insert_external(*text);
    manager_.note_character_typed_outside_composition(*text);
    return true;
  }
  // The application inserts this text itself, so it is only noted, and false lets the key through.
  manager_.note_character_typed_outside_composition(*text);
  return false;
}

bool IntentRun::run(const KeyEventSnapshot& snapshot, const ComposingKeyIntent& intent) {
  switch (intent.kind()) {
    case Kind::Input:
      manager_.append(intent.text(), surface_);
      refresh();
      return true;
    case Kind::TelexKey:
      manager_.telex_key(intent.text(), surface_);
      refresh();
      return true;
    case Kind::TpsKey:
      tps_key(intent.text());
      return true;
    case Kind::DeleteBackward:
      manager_.delete_backward(surface_);
      // In Tps mode candidates are fetched on request, not after each edit, so the old list is
      // closed instead of refreshed.
      if (tps_mode()) {
        close_list_if_open();
      } else {
        refresh();
      }
      return true;
    case Kind::Commit: {
      const auto committed = manager_.commit_composition(surface_);
      close_list();
      // The space is added only if the commit produced text, that text was romanisation and the
      // auto-space policy accepts it.
      if (committed && ie::raw_preedit_wrote_romanization(document_) &&
          auto_space::should_append_space(*committed)) {
        ie::append_auto_space(true, document_, surface_);
      }
      return true;
    }
    case Kind::CommitAsTyped:
      manager_.commit_composition_as_typed(surface_);
      close_list();
      return true;
    case Kind::Cancel:
      manager_.cancel_composition(surface_);
      close_list();
      return true;
    case Kind::CommitThenInsert: {
      const auto punctuation = ie::document_punctuation(document_, intent.text());
      const bool gate =
          ie::auto_space_gate(document_, ie::raw_preedit_wrote_romanization(document_));
      // Reads the display text, so it has to run before the commit ends the composition.
      const auto insert = auto_space::augment_insert(punctuation.value_or(intent.text()),
                                                     manager_.display_text(), gate);
      const auto committed = manager_.commit_composition_then_insert(insert.text, surface_);
      close_list();
      // The inserted text already contains the space. Only the fact is recorded, so that the next
      // key may swap it.
      if (committed && insert.ends_with_auto_space) surface_.note_auto_space();
      return true;
    }
    case Kind::CommitThenPassThrough:
      manager_.commit_composition(surface_);
      close_list();
      // The composition is committed, but the key itself still goes to the application.
      return false;
    case Kind::PassThrough:
      return pass_through(snapshot);
    case Kind::Navigate:
      // The key counts as consumed even if the cursor could not move.
      surface_.navigate(intent.navigation());
      return true;
    case Kind::OpenCandidates:
      refresh();
      return true;
    case Kind::CloseCandidates:
      close_list();
      return true;
    case Kind::MoveCaret:
      manager_.move_caret(intent.caret(), surface_);
      if (tps_mode()) close_list_if_open();
      return true;
    case Kind::CommitHighlightedCandidate:
    case Kind::CommitAlternateScript: {
      std::optional<std::size_t> index;
      // With no rows the index stays empty; cursor 0 would otherwise point at a row that does not
      // exist.
      if (state_.selection.count != 0) index = state_.selection.cursor;
      commit_candidate(index, intent.kind() == Kind::CommitAlternateScript);
      return true;
    }
    case Kind::SelectCandidateSlot:
      // The slot is resolved through the selection, which knows the page and the shift past a
      // leading literal.
      commit_candidate(state_.selection.candidate_index_for_key_slot(intent.slot()), intent.flip());
      return true;
  }
  return false;
}

}  // namespace

// The caller holds the coordinator's lock and passes the coordinator in.
executor::KeyReply run_key(ComposingSessionCoordinator& coordinator, const KeyTurn& turn,
                           const KeyEventSnapshot& snapshot, const ComposingKeyIntent& intent) {
  EngineState& state = turn.state;
  const SettingsDocument& document = turn.document;
  const bool auto_space_before = state.auto_space_pending;
  // Cleared before the key runs, so the flag survives only if this key inserts or moves an
  // automatic space itself.
  state.auto_space_pending = false;
  // Logged before the claim, while the previous owner can still be read.
  if (coordinator.owner() != turn.token) {
    log::info(kTarget, "key.claim", "token", turn.token.debug(), "previous",
              debug(coordinator.owner()));
  }
  ComposingManager& manager = coordinator.claim(turn.token);
  // Ties the document to the manager until the end of this function, so the whole key runs under
  // one set of settings.
  const desktop_core::composing::manager::KeyDocumentScope key_document(manager, document);
  executor::KeySurface surface(state.selection, state.surrounding_text(), auto_space_before,
                               is_vertical_layout(document));

  const bool handled = IntentRun(manager, state, surface, document).run(snapshot, intent);
  state.auto_space_pending = surface.recorder.auto_space_inserted;
  // The text effects are taken first, so the table effects appended below follow them in the
  // reply.
  executor::KeyReply reply{surface.recorder.take_emits(), handled};
  present_table(state, document, turn.input_mode, turn.slot_key_set, reply.emits);
  return reply;
}

// Commits a composition begun in Tps mode once the document is in another mode, or the reverse.
// Returns no effects if this context does not own the coordinator or nothing needs settling.
std::vector<executor::Emit> commit_across_tps(ComposingSessionCoordinator& coordinator,
                                              const KeyTurn& turn) {
  std::vector<executor::Emit> emits;
  if (coordinator.owner() != turn.token) return emits;
  ComposingManager& manager = coordinator.claim(turn.token);
  const auto mode = manager.composition_mode();
  // Equal sides mean no crossing: a Tps composition under a Tps document gives true == true and
  // stays. A romanised one under a Tps document gives false == true and is committed.
  if (!mode || (*mode == InputMode::Tps) == ie::is_tps(turn.document)) return emits;
  EngineState& state = turn.state;
  executor::Recorder recorder(state.surrounding_text());
  const desktop_core::composing::manager::KeyDocumentScope key_document(manager, turn.document);
  manager.commit_composition(recorder);
  // A plain recorder receives no list events, so the list and selection are cleared by hand.
  state.candidates.clear();
  state.reset_selection();
  // The key that follows reads no automatic space left before this commit.
  state.auto_space_pending = false;
  emits = recorder.take_emits();
  present_table(state, turn.document, turn.input_mode, turn.slot_key_set, emits);
  return emits;
}

// Answers false if no guard is obtained or another context is the owner, so a false result does
// not prove that nobody is composing.
bool is_composing(runtime::Runtime& runtime, ContextToken token) {
  auto guard = runtime.desktop.try_coordinator();
  if (!guard || (**guard).owner() != token) return false;
  // A claim by the owner changes nothing; it only hands out the manager.
  return (**guard).claim(token).is_composing();
}

}  // namespace hoana::linux_core::session
