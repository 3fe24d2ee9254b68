// The decision every key press makes with a settings snapshot in hand: rebuild the composing
// bindings, look for a global shortcut, decide the intent. A plain letter while composing
// takes the whole road.
#include <benchmark/benchmark.h>

#include "desktop/core/keys/action.h"
#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/intent_decision.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "desktop/core/keys/stored_chords.h"
#include "desktop/core/settings/document.h"

namespace {

namespace keys = hoana::desktop_core::keys;
using hoana::desktop_core::DesktopPlatform;
using hoana::desktop_core::settings::document::SettingsDocument;

constexpr DesktopPlatform kLinux = DesktopPlatform::Linux;

void decide(benchmark::State& state, const SettingsDocument& document) {
  const auto snapshot = keys::key_event::KeyEventSnapshot::for_text("a", {});
  for (auto _ : state) {
    const auto bindings = keys::bindings::ComposingKeyBindings::from_document(document, kLinux);
    const auto global = keys::shortcut_actions::matching(snapshot, document, kLinux);
    benchmark::DoNotOptimize(global);
    auto intent = keys::intent::intent(snapshot, true, true, bindings, kLinux);
    benchmark::DoNotOptimize(intent);
  }
}

void BM_KeyDecisionShipped(benchmark::State& state) { decide(state, SettingsDocument()); }
BENCHMARK(BM_KeyDecisionShipped);

// All eight global and ten composing shortcut keys stored, each with its own chord.
void BM_KeyDecisionRebound(benchmark::State& state) {
  SettingsDocument document;
  char letter = 'a';
  for (const auto action : keys::shortcut_actions::kShortcutActions) {
    const auto chord = keys::chord::ComposingKeyChord::make(std::string(1, letter++),
                                                            {.control = true, .alt = true}, kLinux);
    keys::shortcut_actions::store_in(action, document, *chord, kLinux);
  }
  for (const auto& field : keys::action::kChordFields) {
    const auto chord =
        keys::chord::ComposingKeyChord::make(std::string(1, letter++), {.control = true}, kLinux);
    keys::stored_chords::set_composing_chord(document, field.action, field.field, *chord, kLinux);
  }
  decide(state, document);
}
BENCHMARK(BM_KeyDecisionRebound);

}  // namespace
