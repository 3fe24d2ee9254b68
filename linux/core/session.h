// The road of one key of an input context, the end of its session and the panel's buttons.
#pragma once

#include <vector>

#include "desktop/core/keys/key_event.h"
#include "desktop/core/keys/navigation.h"
#include "linux/core/emit.h"
#include "linux/core/engine_state.h"
#include "linux/core/run_key.h"

namespace hoana::linux_core::session {

// Every key event of a front end: a release only forgets the held shortcut.
executor::KeyReply process_raw_key(runtime::Runtime& runtime, ContextToken token,
                                   EngineState& state, const RawKey& key);

// One settings snapshot for the whole key: global shortcuts, the guide, password fields, the
// symbol picker, the candidate window switch, a mode change under a live composition, then the
// intent.
executor::KeyReply process_key(runtime::Runtime& runtime, ContextToken token, EngineState& state,
                               const KeyEventSnapshot& snapshot);

// Focus out, reset, another input method or the context's end: the composition is dropped
// without a commit. At most one HideTable.
std::vector<executor::Emit> end_session(runtime::Runtime& runtime, ContextToken token,
                                        EngineState& state);

// A page or cursor button of the front end's candidate panel.
std::vector<executor::Emit> navigate_from_panel(
    runtime::Runtime& runtime, ContextToken token, EngineState& state,
    desktop_core::keys::navigation::CandidateNavigation direction);

}  // namespace hoana::linux_core::session
