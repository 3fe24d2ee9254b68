/*
 * Ends a composition by building its text and the effect for next-word prediction, then handing
 * both to finalize. Each commit falls back to the plain preedit when there is no state or no text.
 * The three commits differ in what they keep of the nailed words and in whether a next word is
 * predicted. State is read by reference, so text and effect must be complete before finalize
 * changes the engine.
 */
#include "engine/composing/commits.h"

#include "engine/composing/derived.h"
#include "engine/composing/nailed_join.h"
#include "engine/composing/steps.h"
#include "engine/phonetics/api.h"

namespace hoana::composing::transition {

namespace {

// Phrases longer than this are not learned.
constexpr std::size_t kMostLearnedSyllables = 6;

// A hyphen takes the place of one space before it; a run of hyphens keeps at most two.
std::string clean_learned_roman(std::string_view joined) {
  std::string out;
  std::size_t run = 0;
  for (char c : joined) {
    if (c == '-') {
      // "a ---b" becomes "a--b": the first hyphen removes the space, the second is kept and the
      // third skipped. A space after a hyphen stays and starts a new run.
      if (run == 0 && !out.empty() && out.back() == ' ') out.pop_back();
      if (++run > 2) continue;
    } else {
      run = 0;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

engine::ComposingResponse commit_raw(api::Engine& engine, const engine::AppConfig& config) {
  if (!engine.state()) return preedit_only(engine, config);
  const api::EngineState& state = *engine.state();
  auto joined = api::join_nailed_prefix_and_tail(
                    state.nailed, derived::derived_display(state.raw_input, config), config)
                    .first;
  if (joined.empty()) return preedit_only(engine, config);
  engine::Effect next;
  if (!state.raw_input.empty()) {
    // Phonetic symbols in the input decide the reading by themselves, whatever mode is configured,
    // and their spaces are removed first. Other input is read in the configured mode.
    const std::string canonical =
        phonetics::api::contains_tps(state.raw_input)
            ? phonetics::api::canonical_tl_form(derived::without_spaces(state.raw_input),
                                                phonetics::InputMode::Tps)
            : phonetics::api::canonical_tl_form(state.raw_input,
                                                phonetics::api::composing_mode(config));
    next = next_word_terminal(derived::learning_text(state.raw_input, config), canonical,
                              state.nailed);
  } else {
    // With no typed tail, the last nailed word is the selected one.
    next = next_word_nailed_terminal(state.nailed);
  }
  return finalize(engine, std::move(joined), std::move(next));
}

engine::ComposingResponse commit_as_shown(api::Engine& engine, const engine::AppConfig& config,
                                          std::optional<api::LearnedPhrase>& learned) {
  if (!engine.state()) return preedit_only(engine, config);
  std::string text = phase_preedit(engine, config).display_text();
  if (text.empty()) return preedit_only(engine, config);
  const api::EngineState& state = *engine.state();
  engine::Effect next;
  // A typed tail was never picked as a word, so the context is cleared and nothing is learned.
  // With only nailed words, the last one leads to a prediction and the whole may be learned.
  if (!state.raw_input.empty()) {
    next = clear_for_new_composing();
  } else {
    next = next_word_nailed_terminal(state.nailed);
    learned = learned_phrase(state.nailed);
  }
  return finalize(engine, std::move(text), std::move(next));
}

engine::ComposingResponse commit_as_typed(api::Engine& engine, const engine::AppConfig& config) {
  if (!engine.state()) return preedit_only(engine, config);
  const api::EngineState& state = *engine.state();
  std::string typed;
  // The keys are joined before the display is derived, so that it is derived from the whole text
  // at once and not word by word.
  for (const api::NailedSegment& segment : state.nailed) typed += segment.typed;
  typed += state.raw_input;
  std::string display = derived::derived_display(typed, config);
  if (display.empty()) return preedit_only(engine, config);
  return finalize(engine, std::move(display), clear_for_new_composing());
}

// Builds the selection effect with the earlier words in the order they were nailed. One word that
// was not picked makes the whole context unusable, and the effect becomes a clear instead.
engine::Effect next_word_terminal(std::string text, std::string roman,
                                  std::span<const api::NailedSegment> nailed) {
  for (const api::NailedSegment& segment : nailed) {
    if (!segment.picked) return clear_for_new_composing();
  }
  engine::Effect effect;
  auto* selected = effect.mutable_next_word_word_selected();
  selected->set_text(std::move(text));
  selected->set_roman(std::move(roman));
  selected->set_trigger_prediction(true);
  for (const api::NailedSegment& segment : nailed) {
    auto* word = selected->add_preceding();
    word->set_text(segment.canonical);
    word->set_roman(segment.roman_for_next());
  }
  return effect;
}

engine::Effect next_word_nailed_terminal(std::span<const api::NailedSegment> nailed) {
  // Only the last word is tested here; next_word_terminal tests the rest. Of three nailed words,
  // the third is selected and the first two precede it.
  if (nailed.empty() || !nailed.back().picked) return clear_for_new_composing();
  const api::NailedSegment& last = nailed.back();
  return next_word_terminal(last.canonical, last.roman_for_next(), nailed.first(nailed.size() - 1));
}

std::optional<api::LearnedPhrase> learned_phrase(std::span<const api::NailedSegment> nailed) {
  // The lower limit counts words, the upper one further down counts syllables: a single picked
  // word is no new phrase, however long it is.
  if (nailed.size() < 2) return std::nullopt;
  std::string hanji;
  for (const api::NailedSegment& segment : nailed) {
    // One word without Hanji or without a reading would leave the two sides of the phrase unequal,
    // so the whole phrase is given up.
    if (!segment.picked || !segment.hanji || segment.hanji->empty() ||
        segment.association_tl.empty()) {
      return std::nullopt;
    }
    hanji += *segment.hanji;
  }
  std::string roman =
      clean_learned_roman(api::nailed_join(nailed, nailed.size(), true, true, std::nullopt));
  std::size_t syllables = 0;
  for (std::string_view piece : phonetics::api::tl_syllables(roman)) {
    // Empty pieces do not count towards the limit. Words of three and four syllables make seven,
    // one too many.
    if (!piece.empty()) ++syllables;
  }
  if (syllables == 0 || syllables > kMostLearnedSyllables) return std::nullopt;
  return api::LearnedPhrase{std::move(hanji), std::move(roman)};
}

}  // namespace hoana::composing::transition
