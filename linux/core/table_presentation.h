// Turns a context's candidates or symbols into the table a front end draws.
#pragma once

#include <cstddef>
#include <vector>

#include "desktop/core/keys/candidate_slot_key_set.h"
#include "desktop/core/settings/choices.h"
#include "desktop/core/settings/document.h"
#include "linux/core/emit.h"
#include "linux/core/engine_state.h"

namespace hoana::linux_core::runtime {
class Runtime;
}

namespace hoana::linux_core::session {

using desktop_core::keys::intent::CandidateSlotKeySet;
using desktop_core::settings::choices::InputMode;
using desktop_core::settings::document::SettingsDocument;

// Horizontal only for the stored text "horizontal"; every other layout, and none, draws a
// vertical table.
bool is_vertical_layout(const SettingsDocument& document);

// Appends the table the context shows now: the open symbol picker, else its candidates, else
// one hide when a table is still shown. The phonetic-symbol mode labels slots with digits.
void present_table(EngineState& state, const SettingsDocument& document, InputMode input_mode,
                   CandidateSlotKeySet slot_key_set, std::vector<executor::Emit>& emits);

// A click on row `index` of the shown page only moves the highlight; committing takes a key.
std::vector<executor::Emit> click_from_panel(runtime::Runtime& runtime, EngineState& state,
                                             std::size_t index);

}  // namespace hoana::linux_core::session
