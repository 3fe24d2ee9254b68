// Carries out one decided key intent on the process's composition, for one input context.
#pragma once

#include "desktop/core/composing/context_token.h"
#include "desktop/core/composing/coordinator.h"
#include "desktop/core/keys/candidate_slot_key_set.h"
#include "desktop/core/keys/composing_key_intent.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/settings/choices.h"
#include "desktop/core/settings/document.h"
#include "linux/core/emit.h"
#include "linux/core/engine_state.h"

namespace hoana::linux_core::runtime {
class Runtime;
}

namespace hoana::linux_core::session {

using desktop_core::composing::coordinator::ComposingSessionCoordinator;
using desktop_core::composing::coordinator::ContextToken;
using desktop_core::keys::intent::ComposingKeyIntent;
using desktop_core::keys::key_event::KeyEventSnapshot;

// One key's context and the settings it reads, taken once when the key arrives. `input_mode` and
// `slot_key_set` come from the key's bindings.
struct KeyTurn {
  ContextToken token;
  EngineState& state;
  const desktop_core::settings::document::SettingsDocument& document;
  desktop_core::settings::choices::InputMode input_mode;
  desktop_core::keys::intent::CandidateSlotKeySet slot_key_set;
};

// The caller holds the coordinator's lock for the whole call and has settled the key with
// `commit_across_tps`. Claims the composition for the context, runs the intent, keeps the
// selection in step and presents the table.
executor::KeyReply run_key(ComposingSessionCoordinator& coordinator, const KeyTurn& turn,
                           const KeyEventSnapshot& snapshot, const ComposingKeyIntent& intent);

// A composition typed on one side of the phonetic symbols is committed before a key is read in
// a mode on the other side: its list closes and the table is presented again. The one place
// this rule is written and asked: every road asks it once, first, under the coordinator's lock
// (`process_key` before deciding the intent, the panel and the symbol picker before `run_key`).
// Nothing while another context owns the coordinator, whose claim drops the composition anyway.
std::vector<executor::Emit> commit_across_tps(ComposingSessionCoordinator& coordinator,
                                              const KeyTurn& turn);

// Whether this context owns a live composition. Only tries the lock, so a coordinator busy on
// another thread (or poisoned) answers false at once.
bool is_composing(runtime::Runtime& runtime, ContextToken token);

}  // namespace hoana::linux_core::session
