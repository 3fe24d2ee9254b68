/*
 * Applies one intent to the engine and returns the response along with what the request would
 * teach. apply() wraps the engine in a Machine and lets std::visit choose the overload for the
 * intent. Editing overloads work out the new raw text and caret as values, then pass them with the
 * nailed segments to the step functions, which store them. Commits are forwarded to their own
 * functions. Idle and composing engines take different paths, so the overloads test is_composing()
 * before they read the state.
 */
#include "engine/composing/transition.h"

#include "engine/composing/commits.h"
#include "engine/composing/telex.h"
#include "engine/composing/tps_key.h"
#include "engine/phonetics/api.h"

namespace hoana::composing::transition {

namespace {

using api::Engine;
namespace intent = api::intent;

// Lives for a single intent. The overloads return just a response, so a phrase or usage to be
// learned is left in the two optionals for apply() to collect.
struct Machine {
  Engine& engine;
  const engine::AppConfig& config;
  ConversionFrequency* frequency;
  std::optional<api::LearnedPhrase> learned;
  std::optional<api::Usage> usage;

  // Dereferences the engine's state, so it may be called only while composing.
  api::EngineState& state() { return *engine.state(); }
  engine::ComposingResponse unchanged() { return preedit_only(engine, config); }

  engine::ComposingResponse abandon() {
    std::vector<engine::Effect> effects;
    push_abandon(effects);
    return exit_to_idle(engine, std::move(effects));
  }

  // raw and caret after an edit; an edit that leaves nothing typed or nailed abandons.
  engine::ComposingResponse after_edit(std::string raw, std::size_t caret, bool is_key) {
    if (raw.empty() && state().nailed.empty()) return abandon();
    if (is_key) return step_key(engine, std::move(raw), caret, state().nailed, config, frequency);
    return step_continuous(engine, std::move(raw), caret, state().nailed, config, frequency);
  }

  engine::ComposingResponse operator()(const intent::Start& start) {
    if (!engine.is_composing()) {
      return begin_composition_or_insert_leading_hyphens(engine, start.text, config, frequency);
    }
    // Checked before anything is given up, so a text over the limit leaves the running composition
    // as it was.
    if (!fits_raw_limit(start.text)) return unchanged();
    // The abandon effects are gathered first because the new composition is begun on an engine
    // already made idle, with a response of its own. The two are then merged, old effects ahead of
    // new ones, so the client drops the old text before it shows the new.
    std::vector<engine::Effect> effects;
    push_abandon(effects);
    engine.make_idle();
    engine::ComposingResponse begun = begin_composition(engine, start.text, config, frequency);
    engine::ComposingResponse response;
    for (engine::Effect& effect : effects) *response.add_effect() = std::move(effect);
    for (const engine::Effect& effect : begun.effect()) *response.add_effect() = effect;
    *response.mutable_preedit() = begun.preedit();
    response.set_is_composing(begun.is_composing());
    return response;
  }

  engine::ComposingResponse append(std::string_view ch) {
    if (!engine.is_composing()) {
      return begin_composition_or_insert_leading_hyphens(engine, ch, config, frequency);
    }
    // Applies while composing only; an idle engine passes even empty text on to the function that
    // begins a composition.
    if (ch.empty()) return unchanged();
    auto [raw, caret] = insert_at_caret(state().raw_input, state().caret, ch);
    return step_key(engine, std::move(raw), caret, state().nailed, config, frequency);
  }

  engine::ComposingResponse operator()(const intent::Append& a) { return append(a.ch); }
  engine::ComposingResponse operator()(const intent::AppendHyphen&) { return append("-"); }

  // An empty replacement amounts to a deletion, so the result goes through after_edit, which
  // abandons when nothing is left.
  engine::ComposingResponse operator()(const intent::ReplaceLast& replace) {
    if (!engine.is_composing()) return unchanged();
    auto deleted = delete_before_caret(state().raw_input, state().caret);
    if (!deleted) return unchanged();
    auto [raw, caret] = insert_at_caret(deleted->first, deleted->second, replace.replacement);
    return after_edit(std::move(raw), caret, true);
  }

  // With no raw text left, deleting reopens the last nailed segment instead. With raw text but the
  // caret at 0 there is nothing to delete, and the nailed segments stay untouched.
  engine::ComposingResponse operator()(const intent::DeleteBackward&) {
    if (!engine.is_composing()) return unchanged();
    if (state().raw_input.empty()) {
      if (state().nailed.empty()) return abandon();
      return unnail_last(engine, state().nailed, "", false, config, frequency);
    }
    auto deleted = delete_before_caret(state().raw_input, state().caret);
    if (!deleted) return unchanged();
    return after_edit(std::move(deleted->first), deleted->second, false);
  }

  engine::ComposingResponse operator()(const intent::CommitPreeditThenInsertExternal& insert) {
    if (insert.text.empty()) return unchanged();
    std::vector<engine::Effect> effects;
    if (!engine.is_composing()) {
      effects.push_back(commit_effect(insert.text));
      return exit_to_idle(engine, std::move(effects));
    }
    // The preedit and the inserted text go out as one commit: with "tsia̍h" shown, "," commits
    // "tsia̍h,". The shown text has to be read before exit_to_idle ends the composition.
    effects.push_back(commit_effect(phase_preedit(engine, config).display_text() + insert.text));
    effects.push_back(clear_candidates());
    effects.push_back(reset_candidate_context());
    effects.push_back(clear_for_new_composing());
    return exit_to_idle(engine, std::move(effects));
  }

  engine::ComposingResponse operator()(const intent::Reset&) {
    if (!engine.is_composing()) return unchanged();
    return abandon();
  }

  engine::ComposingResponse operator()(const intent::MoveCaret& move);

  engine::ComposingResponse operator()(const intent::TelexKey& key) {
    const phonetics::InputMode mode = phonetics::api::composing_mode(config);
    if (!engine.is_composing()) {
      // An idle engine offers an empty stem, so z can begin a composition with "ts" while a tone
      // key gives none and changes nothing.
      auto text = telex::apply_telex_key("", key.key, mode);
      if (!text) return unchanged();
      return begin_composition(engine, *text, config, frequency);
    }
    // A view into the engine's own state. The part after the caret must be copied into new_raw
    // before step_key replaces that state.
    const std::string_view raw = state().raw_input;
    const std::size_t caret = state().caret;
    auto before = telex::apply_telex_key(raw.substr(0, caret), key.key, mode);
    if (!before) return unchanged();
    // The caret lands at the end of the rewritten part, and its size must be taken before the
    // string is moved away. With "taka" and the caret at 3, x turns "tak" into "tak4", so the raw
    // text becomes "tak4a" and the caret 4.
    const std::size_t new_caret = before->size();
    std::string new_raw = std::move(*before);
    new_raw.append(raw.substr(caret));
    return step_key(engine, std::move(new_raw), new_caret, state().nailed, config, frequency);
  }

  engine::ComposingResponse operator()(const intent::TpsKey& key) {
    if (!engine.is_composing()) {
      // Caret 0 means that a space typed while idle changes nothing.
      auto typed = tps_key_before_caret("", 0, key.key);
      if (!typed) return unchanged();
      return begin_composition_or_insert_leading_hyphens(engine, typed->first, config, frequency);
    }
    auto typed = tps_key_before_caret(state().raw_input, state().caret, key.key);
    if (!typed) return unchanged();
    return step_key(engine, std::move(typed->first), typed->second, state().nailed, config,
                    frequency);
  }

  engine::ComposingResponse operator()(const intent::CommitRaw&) {
    return commit_raw(engine, config);
  }
  engine::ComposingResponse operator()(const intent::CommitAsShown&) {
    return commit_as_shown(engine, config, learned);
  }
  engine::ComposingResponse operator()(const intent::CommitAsTyped&) {
    return commit_as_typed(engine, config);
  }
  // Keeps the learned phrase and usage of a commit's outcome and passes on its response.
  engine::ComposingResponse taken(Outcome outcome) {
    learned = std::move(outcome.learned_phrase);
    usage = std::move(outcome.usage);
    return std::move(outcome.response);
  }
  engine::ComposingResponse operator()(const intent::CommitContinuous& c) {
    const SegmentPick pick{c.canonical_text, c.association_tl, c.hanji, c.consumed_bytes,
                           c.syllable_count};
    return taken(commit_continuous(engine, pick, c.script, c.roman, config, frequency));
  }
  engine::ComposingResponse operator()(const intent::CommitPrediction& p) {
    return taken(commit_prediction(engine, p, config));
  }
  // A fetch changes no state here and gets the current preedit.
  engine::ComposingResponse operator()(const intent::FetchAtPos&) { return unchanged(); }
};

engine::ComposingResponse Machine::operator()(const intent::MoveCaret& move) {
  if (!engine.is_composing()) return unchanged();
  // Moving left from the very start of the raw text reopens the last nailed segment, with the raw
  // text handed along so that it is kept, provided the composition asks for conversion.
  if (move.direction == api::CaretDirection::Left && state().caret == 0 &&
      !state().nailed.empty() &&
      conversion::is_requested_for_composition(state().nailed, state().raw_input)) {
    return unnail_last(engine, state().nailed, state().raw_input, true, config, frequency);
  }
  bool refreshed = false;
  const std::optional<std::uint32_t> mask = api::current_source_mask(config);
  // Reads the state anew on each call, since the refresh below can replace the conversion between
  // two uses.
  const auto is_current = [&] {
    return mask && state().conversion && state().conversion->mask == *mask;
  };
  // Phonetic text whose conversion is absent or was made under another source mask is walked again
  // first, so that the move can follow segments that fit the current settings.
  if (mask && !is_current() && phonetics::api::contains_tps(state().raw_input)) {
    set_continuous_walked_afresh(engine, state().raw_input, state().caret, state().nailed, config,
                                 frequency);
    refreshed = state().conversion.has_value();
  }
  std::optional<std::size_t> caret;
  if (move.direction) {
    const std::size_t at = state().caret;
    if (is_current() && (*move.direction == api::CaretDirection::Left ||
                         *move.direction == api::CaretDirection::Right)) {
      // Left and Right jump over a whole converted segment when the caret sits on its edge: with a
      // segment from 0 to 6, Right goes from 0 to 6 and Left from 6 to 0. A caret inside a segment
      // matches no edge and falls through to step_caret, as do Start and End.
      for (const conversion::ConvertedSegment& segment : state().conversion->segments) {
        if (*move.direction == api::CaretDirection::Right && segment.start == at) {
          caret = segment.end;
          break;
        }
        if (*move.direction == api::CaretDirection::Left && segment.end == at) {
          caret = segment.start;
          break;
        }
      }
    }
    if (!caret) caret = step_caret(state().raw_input, at, *move.direction);
  }
  if (caret) {
    set_continuous(engine, state().raw_input, *caret, state().nailed, config, frequency);
  }
  // Built after the caret is stored, so the preedit shows its new place. The update effect is
  // added when the caret was set or the conversion refreshed; otherwise the client gets the
  // preedit alone.
  engine::ComposingResponse response = unchanged();
  if (caret || refreshed) *response.add_effect() = update_preedit_effect(response.preedit());
  return response;
}

}  // namespace

Outcome apply(api::Engine& engine, const api::Intent& intent, const engine::AppConfig& config,
              ConversionFrequency* frequency) {
  Machine machine{engine, config, frequency, std::nullopt, std::nullopt};
  Outcome outcome;
  // The machine is passed as an lvalue, so the overloads write to this very object and its
  // optionals can be read afterwards.
  outcome.response = std::visit(machine, intent);
  outcome.learned_phrase = std::move(machine.learned);
  outcome.usage = std::move(machine.usage);
  return outcome;
}

}  // namespace hoana::composing::transition
