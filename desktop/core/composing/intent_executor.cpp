/*
 * Carries the result of a key between the composing manager, the candidate source and the front
 * end. A candidate commit goes to the manager first, and its outcome decides whether the list
 * closes, perhaps with an automatic space after it, or is fetched again. The functions keep no
 * state of their own: document, manager, source and surface all come in as arguments.
 */
#include "desktop/core/composing/intent_executor.h"

#include <variant>

#include "desktop/core/engine/phonetics.h"
#include "desktop/core/keys/intent_decision.h"
#include "desktop/core/policies/full_width.h"
#include "desktop/core/settings/engine_settings.h"
#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::composing::intent_executor {
namespace {

namespace keys_ = settings::document;
using settings::choices::InputMode;

bool hanji_output(const SettingsDocument& document) {
  return document.engine_settings().hanji_output;
}

}  // namespace

bool is_tps(const SettingsDocument& document) {
  return document.choice(keys_::kInputMode) == InputMode::Tps;
}

bool raw_preedit_wrote_romanization(const SettingsDocument& document) { return !is_tps(document); }

bool auto_space_gate(const SettingsDocument& document, bool allowed) {
  return allowed && document.boolean(keys_::kAutoSpaceEnabled);
}

std::optional<std::string> document_punctuation(const SettingsDocument& document,
                                                std::string_view text) {
  if (!hanji_output(document)) return std::nullopt;
  const auto mapped = policies::full_width::full_width_mapped(text);
  if (!mapped) return std::nullopt;
  return std::string(*mapped);
}

// A key without document text is never consumed. Otherwise one reason is enough: the snapshot
// demands insertion, Han output has a full-width form for the text, or attaching punctuation may
// have to change places with a pending automatic space.
bool pass_through_may_consume(const keys::key_event::KeyEventSnapshot& snapshot,
                              const SettingsDocument& document, bool auto_space_pending) {
  const auto text = keys::intent::document_text(snapshot, document.choice(keys_::kInputMode));
  if (!text) return false;
  if (snapshot.insert_passed_text) return true;
  if (hanji_output(document) && policies::full_width::full_width_mapped(*text)) return true;
  // Only a stored true counts here: a missing key means no automatic space was ever asked for.
  const nlohmann::json* enabled = document.raw(keys_::kAutoSpaceEnabled.name);
  // The type is tested before the value is read, because get<bool>() throws on a stored value that
  // is not a boolean.
  if (auto_space_pending && enabled != nullptr && enabled->is_boolean() && enabled->get<bool>()) {
    return engine::phonetics::is_attaching_punctuation(*text);
  }
  return false;
}

void refresh_list(const SettingsDocument& document, manager::ComposingManager& manager,
                  CandidateSource& source) {
  if (!document.boolean(keys_::kCandidateWindowEnabled)) {
    source.clear();
    return;
  }
  // An empty list clears the source just as a missing one does, so entries of an earlier fetch
  // never stay behind.
  auto list = outcomes::list_change(manager.fetch_candidates());
  if (list && !list->empty()) {
    source.set(*std::move(list), manager);
  } else {
    source.clear();
  }
}

bool represent_list(const SettingsDocument& document, manager::ComposingManager& manager,
                    CandidateSource& source, bool refetch) {
  // This asks for the mode of the live composition, not of the document, which may have changed
  // since typing began.
  if (manager.composition_mode() == InputMode::Tps) {
    source.clear();
    return false;
  }
  // A settings change does not open a list that was not showing.
  if (source.presented().empty()) return false;
  if (refetch) {
    refresh_list(document, manager, source);
  } else {
    source.refresh_presentation(manager);
  }
  return !source.presented().empty();
}

void commit_candidate(std::optional<std::size_t> index, bool flip, const SettingsDocument& document,
                      manager::ComposingManager& manager, CandidateSource& source,
                      IntentSurface& surface) {
  // The other script cannot be asked for in the phonetic-symbol mode.
  const bool alternate = flip && !is_tps(document);
  // A null or outdated index does nothing. The entry's own index is checked as well, since it
  // points into a second list.
  if (!index || *index >= source.presented().size()) return;
  const presentation::PresentedCandidate entry = source.presented()[*index];
  if (entry.candidate >= source.candidates().size()) return;
  // The flip turns the entry's own script round: with `alternate` a plain entry gives 1 and an
  // other-script entry gives 0; without it they give 0 and 1.
  const std::uint8_t script = entry.other_script != alternate ? 1 : 0;
  // A copy: refreshing the list below replaces the candidates.
  const auto candidate = source.candidates()[entry.candidate];
  const outcomes::CandidateCommitOutcome outcome =
      manager.commit_candidate(candidate, script, surface);
  if (log::enabled(log::Level::Debug)) {
    log::debug(kTarget, "candidate.commit " + outcomes::debug(outcome));
  }
  using Outcome = outcomes::CandidateCommitOutcome;
  if (const auto* finalized = std::get_if<Outcome::Finalized>(&outcome.value)) {
    source.clear();
    surface.list_closed();
    append_auto_space(finalized->earns_auto_space, document, surface);
    return;
  }
  const auto* nailed = std::get_if<Outcome::Nailed>(&outcome.value);
  // Nailed without a refetch leaves no list to show. Nailed with one, Ignored and Unavailable all
  // go on to the fresh fetch below.
  if (nailed != nullptr && !nailed->refetch) {
    source.clear();
    surface.list_closed();
    return;
  }
  refresh_list(document, manager, source);
  // The surface is told even when the refresh left the source empty.
  surface.list_changed(source);
}

void append_auto_space(bool allowed, const SettingsDocument& document, IntentSurface& surface) {
  if (!auto_space_gate(document, allowed)) return;
  surface.insert_external(" ");
  surface.note_auto_space();
}

bool swap_auto_space(std::string_view text, const SettingsDocument& document,
                     manager::ComposingManager& manager, IntentSurface& surface) {
  if (!document.boolean(keys_::kAutoSpaceEnabled) ||
      !engine::phonetics::is_attaching_punctuation(text)) {
    return false;
  }
  // For a "," that counts as attaching, the surface is asked to put ", " where " " stood.
  if (!surface.swap_preceding_space(std::string(text) + " ")) return false;
  // The text is passed without its space, because the manager ignores text that contains white
  // space. It is reported only once the swap has succeeded.
  manager.note_character_typed_outside_composition(text);
  surface.note_auto_space();
  return true;
}

}  // namespace hoana::desktop_core::composing::intent_executor
