/*
 * Moves the next-word context on and answers each move with effects and the resulting state.
 * word_selected first works out the pairs against the old context, then hands over to
 * commit_context or reset_and_clear_predictions, which write the new one. A change of context
 * raises the generation before it is copied into the answer, so predictions asked for earlier no
 * longer match. Nothing here takes a lock: the caller must keep other threads away from the engine
 * during a call.
 */
#include "engine/nextword/decide.h"

#include <utility>

#include "engine/phonetics/api.h"
#include "engine/phonetics/unicode.h"
#include "protos/common.pb.h"

namespace hoana::nextword::decide {

namespace {

namespace unicode = phonetics::unicode;

// Copies the state as it stands, so it has to run after the last change to the engine. An absent
// word is reported as an empty string.
void fill_state(engine::DecideResult& result, const api::Engine& engine) {
  result.set_current_generation(engine.generation);
  result.set_predictions_visible(engine.predictions_visible);
  result.set_last_selected_word(engine.last_selected_word.value_or(std::string()));
}

// The compound's parts pair up in order, when its text and reading split alike.
void learn_compound(std::string_view word, std::string_view reading,
                    std::vector<api::Association>& pairs) {
  if (!unicode::has_white_space(word)) return;
  // TPS in either text rules out inner pairs only; learn_word has already added the pair with the
  // previous word.
  if (phonetics::api::contains_tps(word) || phonetics::api::contains_tps(reading)) return;
  const auto words = split_compound(word);
  const auto readings = split_compound(reading);
  // Parts are matched by position, so three words against two readings teach nothing.
  if (words.size() < 2 || words.size() != readings.size()) return;
  // All parts are checked before the first pair is added: a compound teaches all its inner pairs
  // or none.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!has_word_material(words[i]) || !has_word_material(readings[i])) return;
  }
  // Parts a, b, c give the pairs a-b and b-c.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    pairs.push_back({std::string(words[i]), std::string(readings[i]), std::string(words[i + 1]),
                     std::string(readings[i + 1])});
  }
}

}  // namespace

bool has_word_material(std::string_view text) {
  for (const auto item : unicode::code_points(text)) {
    if (phonetics::api::is_word_material(item.code_point)) return true;
  }
  return false;
}

bool breaks_context(std::string_view text) {
  switch (unicode::first_code_point(text).code_point) {
    case U'!':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'?':
    case U'！':
    case U'，':
    case U'：':
    case U'；':
    case U'？':
    case U'、':
    case U'。':
      return true;
    default:
      return false;
  }
}

// The pieces are views into `text`, which must outlive them. For " a  b" the first space only
// moves `start` to 1, the second ends "a", the third finds nothing to add, and "b" is added after
// the loop.
std::vector<std::string_view> split_compound(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (const auto item : unicode::code_points(text)) {
    if (!unicode::is_white_space(item.code_point)) continue;
    if (item.offset > start) parts.push_back(text.substr(start, item.offset - start));
    // Offsets count bytes, so a wide space has to be skipped by its own length.
    start = item.offset + item.length;
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// Leaves the engine alone; callers pass the result back in as `previous` to build a chain. The
// whole compound, not its last part, becomes the previous word.
api::ContextWord learn_word(const std::optional<api::ContextWord>& previous, std::string_view word,
                            std::string_view reading, std::vector<api::Association>& pairs) {
  if (previous) {
    pairs.push_back({previous->word, previous->reading, std::string(word), std::string(reading)});
  }
  learn_compound(word, reading, pairs);
  return {std::string(word), std::string(reading)};
}

engine::DecideResult commit_context(api::Engine& engine, api::ContextWord word, std::int64_t now_ms,
                                    bool trigger) {
  engine::DecideResult result;
  result.add_effects()->mutable_reschedule_context_timeout()->set_after_ms(kContextTimeoutMs);
  engine.last_selected_word = std::move(word.word);
  engine.last_selected_reading = std::move(word.reading);
  engine.selection_time_ms = static_cast<std::uint64_t>(now_ms);
  // Raised before the query is built, so that the query carries the number its answer will be
  // compared with.
  ++engine.generation;
  if (trigger) {
    auto* query = result.add_effects()->mutable_query_predictions();
    // Read back from the engine because `word` has been moved from.
    query->set_word(*engine.last_selected_word);
    query->set_roman(*engine.last_selected_reading);
    query->set_generation(engine.generation);
    query->set_now_ms(now_ms);
  }
  fill_state(result, engine);
  return result;
}

void forget_context(api::Engine& engine) {
  engine.last_selected_word.reset();
  engine.last_selected_reading.reset();
  engine.selection_time_ms = 0;
  // Raised rather than set to 0: a number used before could let predictions for the forgotten word
  // pass as current.
  ++engine.generation;
  engine.predictions_visible = false;
}

engine::DecideResult reset_and_clear_predictions(api::Engine& engine) {
  // Taken first, since forget_context clears the flag that decides whether the desktop must clear
  // its list.
  const bool was_visible = engine.predictions_visible;
  forget_context(engine);
  engine::DecideResult result;
  result.add_effects()->mutable_cancel_context_timeout();
  if (was_visible) {
    result.add_effects()->mutable_clear_predictions_ui()->set_generation(engine.generation);
  }
  fill_state(result, engine);
  return result;
}

engine::DecideResult current_state(const api::Engine& engine) {
  engine::DecideResult result;
  fill_state(result, engine);
  return result;
}

engine::DecideResult word_selected(api::Engine& engine, const api::intent::WordSelected& selected,
                                   const engine::AppConfig& config,
                                   std::vector<api::Association>& pairs) {
  // The selection is ignored altogether here: the generation stays and no pair is learned.
  if (selected.require_roman_mode && config.is_hanji_first()) return current_state(engine);

  std::optional<api::ContextWord> previous;
  // Wrapping, so that a clock set back reads as far apart.
  const std::uint64_t since =
      static_cast<std::uint64_t>(selected.now_ms) - engine.selection_time_ms;
  // With the last word set at 1000, a selection at 10999 still pairs and one at 11000 does not.
  if (engine.last_selected_word && since < kPairingWindowMs) {
    previous = api::ContextWord{*engine.last_selected_word,
                                engine.last_selected_reading.value_or(std::string())};
  }
  // Records that the preceding pieces replaced or dropped `previous`, which must reach the engine
  // even when the selected text has no letters.
  bool changed = false;
  std::vector<api::Association> learned;
  // With A as context, the pieces B, "，", C and then the selected word D teach A-B and C-D but not
  // B-C. A piece that is neither a word nor a mark leaves the chain as it is.
  for (const auto& word : selected.preceding) {
    if (has_word_material(word.text)) {
      previous = learn_word(previous, word.text, word.roman, learned);
      changed = true;
    } else if (breaks_context(word.text)) {
      previous.reset();
      changed = true;
    }
  }

  engine::DecideResult result;
  if (has_word_material(selected.text)) {
    result = commit_context(engine, learn_word(previous, selected.text, selected.roman, learned),
                            selected.now_ms, selected.trigger_prediction);
  } else if (changed || breaks_context(selected.text)) {
    // The selected text has no letters here. A word left over from the preceding pieces becomes
    // the context without a query; a mark, now or as the last piece that counted, ends the
    // context.
    if (previous && !breaks_context(selected.text)) {
      result = commit_context(engine, std::move(*previous), selected.now_ms, false);
    } else {
      result = reset_and_clear_predictions(engine);
    }
  } else {
    // Nothing is lost by leaving early: `learned` can only hold pairs when `changed` is true.
    return current_state(engine);
  }
  pairs.insert(pairs.end(), std::make_move_iterator(learned.begin()),
               std::make_move_iterator(learned.end()));
  return result;
}

// The character before the cursor becomes the context with no reading, so a word paired with it
// later gets an empty one. Unlike commit_context, this asks for no new time-out.
engine::DecideResult backspace(api::Engine& engine, const api::intent::Backspace& backspace) {
  engine.last_selected_word = backspace.last_char;
  engine.last_selected_reading.reset();
  engine.selection_time_ms = static_cast<std::uint64_t>(backspace.now_ms);
  ++engine.generation;
  engine::DecideResult result;
  auto* query = result.add_effects()->mutable_query_predictions();
  query->set_word(backspace.last_char);
  query->set_generation(engine.generation);
  query->set_now_ms(backspace.now_ms);
  fill_state(result, engine);
  return result;
}

// Keeps the last word and its time, so the word being composed can still pair with it; only
// predictions already asked for lapse.
engine::DecideResult clear_for_new_composing(api::Engine& engine) {
  const bool was_visible = engine.predictions_visible;
  engine.predictions_visible = false;
  ++engine.generation;
  engine::DecideResult result;
  if (was_visible) {
    result.add_effects()->mutable_clear_predictions_ui()->set_generation(engine.generation);
  }
  fill_state(result, engine);
  return result;
}

}  // namespace hoana::nextword::decide
