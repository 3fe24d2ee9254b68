/*
 * Carries out the steps that composing transitions share: edits of the raw input, storing the new
 * state in the engine, and building the response with its effects. An edit helper returns new text
 * and a caret, set_continuous stores them with their conversion, and respond then reads the
 * preedit back from the engine. State must therefore be stored before respond is called. Effects
 * are appended in the order in which they are to be listed, and that order is part of each
 * sequence. Carets are byte offsets into the raw input.
 */
#include "engine/composing/steps.h"

#include <algorithm>
#include <stdexcept>

#include "engine/composing/conversion_reuse.h"
#include "engine/phonetics/unicode.h"

namespace hoana::composing::transition {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character that ends at `pos`.
std::size_t previous_boundary(std::string_view raw, std::size_t pos) {
  // pos must be above 0, or the subtraction wraps. For a three-byte character ending at 6 the scan
  // passes 5 and 4 and stops at its lead byte, 3. The limit of four bytes, the longest UTF-8
  // sequence, stops a stray run of continuation bytes from being swallowed whole.
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && is_continuation_byte(raw[start])) --start;
  return start;
}

// The caret never stays strictly inside a converted segment: it moves to the segment's end.
std::size_t caret_outside_segments(const conversion::Conversion& converted, std::size_t caret) {
  for (const conversion::ConvertedSegment& segment : converted.segments) {
    // Both edges are legal places: with a segment from 0 to 3, carets 1 and 2 become 3, while 0
    // and 3 stay.
    if (segment.start < caret && caret < segment.end) return segment.end;
  }
  return caret;
}

}  // namespace

// Counts code points and not bytes, so multi-byte symbols use up the limit no faster than letters.
// Exactly kMaxRawCharacters still fits.
bool fits_raw_limit(std::string_view raw) {
  return phonetics::unicode::code_point_count(raw) <= kMaxRawCharacters;
}

// The preedit shows the engine as it is at this call, and an effect list built earlier does not
// change it.
engine::ComposingResponse respond(const api::Engine& engine, const engine::AppConfig& config,
                                  std::vector<engine::Effect> effects) {
  engine::ComposingResponse response;
  *response.mutable_preedit() = phase_preedit(engine, config);
  for (engine::Effect& effect : effects) *response.add_effect() = std::move(effect);
  response.set_is_composing(engine.is_composing());
  return response;
}

engine::ComposingResponse preedit_only(const api::Engine& engine, const engine::AppConfig& config) {
  return respond(engine, config, {});
}

std::size_t set_continuous(api::Engine& engine, std::string raw, std::size_t caret,
                           std::vector<api::NailedSegment> nailed, const engine::AppConfig& config,
                           ConversionFrequency* frequency) {
  api::EngineState next;
  // The engine still holds the previous state here, which lets conversion_for look at the earlier
  // conversion. The new state is built aside and replaces the old one in a single assignment at
  // the end.
  next.conversion = conversion_for(engine, raw, caret, config, frequency);
  // The conversion is made with the caret as given; just the stored and returned caret is moved.
  // Callers that need the final position must use the return value.
  if (next.conversion) caret = caret_outside_segments(*next.conversion, caret);
  next.raw_input = std::move(raw);
  next.nailed = std::move(nailed);
  next.caret = caret;
  engine.state() = std::move(next);
  return caret;
}

std::size_t set_continuous_walked_afresh(api::Engine& engine, std::string raw, std::size_t caret,
                                         std::vector<api::NailedSegment> nailed,
                                         const engine::AppConfig& config,
                                         ConversionFrequency* frequency) {
  // raw and nailed are held by value, so clearing the engine does not take them away.
  engine.make_idle();
  return set_continuous(engine, std::move(raw), caret, std::move(nailed), config, frequency);
}

engine::ComposingResponse step_continuous(api::Engine& engine, std::string raw, std::size_t caret,
                                          std::vector<api::NailedSegment> nailed,
                                          const engine::AppConfig& config,
                                          ConversionFrequency* frequency) {
  set_continuous(engine, std::move(raw), caret, std::move(nailed), config, frequency);
  // The refresh effects repeat the preedit's text and caret, so the response is built without
  // effects first and they are added from its own preedit.
  engine::ComposingResponse response = respond(engine, config, {});
  std::vector<engine::Effect> effects;
  push_refresh(effects, response.preedit());
  for (engine::Effect& effect : effects) *response.add_effect() = std::move(effect);
  return response;
}

engine::ComposingResponse step_key(api::Engine& engine, std::string raw, std::size_t caret,
                                   std::vector<api::NailedSegment> nailed,
                                   const engine::AppConfig& config,
                                   ConversionFrequency* frequency) {
  // Refusing happens before anything is stored: the engine keeps its old text and caret, and the
  // answer carries no effects.
  if (!fits_raw_limit(raw)) return preedit_only(engine, config);
  return step_continuous(engine, std::move(raw), caret, std::move(nailed), config, frequency);
}

engine::ComposingResponse begin_composition(api::Engine& engine, std::string_view text,
                                            const engine::AppConfig& config,
                                            ConversionFrequency* frequency) {
  if (text.empty()) return preedit_only(engine, config);
  // The text becomes the entire raw input with the caret at its end and no nailed segments, so
  // whatever was being composed is replaced.
  return step_key(engine, std::string(text), text.size(), {}, config, frequency);
}

engine::ComposingResponse begin_composition_or_insert_leading_hyphens(
    api::Engine& engine, std::string_view text, const engine::AppConfig& config,
    ConversionFrequency* frequency) {
  // find_first_not_of gives npos when the text is all hyphens or empty, and the minimum turns that
  // into the text's length. "--a" gives 2, "--" also gives 2, and "a" gives 0.
  const std::size_t hyphens = std::min(text.find_first_not_of('-'), text.size());
  // Empty text leaves here too, so the all-hyphens case below always has something to commit.
  if (hyphens == 0) return begin_composition(engine, text, config, frequency);
  if (hyphens == text.size()) {
    std::vector<engine::Effect> effects;
    effects.push_back(commit_effect(std::string(text)));
    return exit_to_idle(engine, std::move(effects));
  }
  const std::string_view rest = text.substr(hyphens);
  // Tested before the hyphens are committed. Otherwise an overlong rest would be refused while its
  // hyphens had already gone into the document.
  if (!fits_raw_limit(rest)) return preedit_only(engine, config);
  engine::ComposingResponse response = begin_composition(engine, rest, config, frequency);
  // The commit has to come ahead of the effects that show the new preedit. MergeFrom appends
  // repeated fields, so the effects are copied by hand and cleared first, or they would appear
  // twice; the merge then brings over the preedit and the composing flag.
  engine::ComposingResponse out;
  *out.add_effect() = commit_effect(std::string(text.substr(0, hyphens)));
  for (const engine::Effect& effect : response.effect()) *out.add_effect() = effect;
  response.clear_effect();
  out.MergeFrom(response);
  return out;
}

engine::ComposingResponse exit_to_idle(api::Engine& engine, std::vector<engine::Effect> effects) {
  engine.make_idle();
  engine::ComposingResponse response;
  // Marks the preedit as present but empty, so the response carries an empty preedit and not a
  // missing one.
  response.mutable_preedit();
  for (engine::Effect& effect : effects) *response.add_effect() = std::move(effect);
  response.set_is_composing(false);
  return response;
}

// The text is committed first, then the candidates and their context are cleared, and `next` comes
// last.
engine::ComposingResponse finalize(api::Engine& engine, std::string text, engine::Effect next) {
  std::vector<engine::Effect> effects;
  effects.push_back(commit_effect(std::move(text)));
  effects.push_back(clear_candidates());
  effects.push_back(reset_candidate_context());
  effects.push_back(std::move(next));
  return exit_to_idle(engine, std::move(effects));
}

// caret must be at most raw.size(), since substr throws beyond it, and should lie on a character
// boundary. Inserting "x" into "ab" at 1 gives "axb" and caret 2.
std::pair<std::string, std::size_t> insert_at_caret(std::string_view raw, std::size_t caret,
                                                    std::string_view text) {
  std::string out;
  out.reserve(raw.size() + text.size());
  out.append(raw.substr(0, caret)).append(text).append(raw.substr(caret));
  return {std::move(out), caret + text.size()};
}

std::optional<std::pair<std::string, std::size_t>> delete_before_caret(std::string_view raw,
                                                                       std::size_t caret) {
  // nullopt tells the caller that there was nothing to delete, as distinct from a deletion that
  // leaves an empty string.
  if (caret == 0) return std::nullopt;
  const std::size_t start = previous_boundary(raw, caret);
  std::string out;
  out.reserve(raw.size());
  out.append(raw.substr(0, start)).append(raw.substr(caret));
  return std::pair{std::move(out), start};
}

// nullopt means that the caret cannot move that way. Left and Right pass over one code point,
// which may be several bytes.
std::optional<std::size_t> step_caret(std::string_view raw, std::size_t caret,
                                      api::CaretDirection direction) {
  switch (direction) {
    case api::CaretDirection::Left:
      if (caret == 0) return std::nullopt;
      return previous_boundary(raw, caret);
    case api::CaretDirection::Right:
      if (caret >= raw.size()) return std::nullopt;
      return caret + phonetics::unicode::decode_at(raw, caret).length;
    case api::CaretDirection::Start:
      if (caret == 0) return std::nullopt;
      return 0;
    case api::CaretDirection::End:
      if (caret == raw.size()) return std::nullopt;
      return raw.size();
  }
  return std::nullopt;
}

engine::ComposingResponse unnail_last(api::Engine& engine, std::vector<api::NailedSegment> nailed,
                                      std::string_view raw, bool caret_at_start,
                                      const engine::AppConfig& config,
                                      ConversionFrequency* frequency) {
  // A fault of the caller, thrown so that the engine's entry answers it instead of the process
  // stopping.
  if (nailed.empty()) throw std::logic_error("nailed non-empty checked by the caller");
  api::NailedSegment last = std::move(nailed.back());
  nailed.pop_back();
  std::string new_raw = last.typed + std::string(raw);
  // The returned text goes in front of raw, so the second choice is the seam between them: "abc"
  // given back before "de" puts the caret at 3. Storing may still move it out of a converted
  // segment.
  const std::size_t caret = caret_at_start ? 0 : last.typed.size();
  engine::Effect next;
  // The next-word context falls back to the segment that is now last, provided that it was picked;
  // otherwise it is cleared. This is read before nailed is moved into the engine below.
  if (!nailed.empty() && nailed.back().picked) {
    auto* update = next.mutable_next_word_update_last_selected_word();
    update->set_text(nailed.back().canonical);
    update->set_roman(nailed.back().roman_for_next());
  } else {
    next = clear_for_new_composing();
  }
  set_continuous_walked_afresh(engine, std::move(new_raw), caret, std::move(nailed), config,
                               frequency);
  engine::ComposingResponse response = respond(engine, config, {});
  *response.add_effect() = update_preedit_effect(response.preedit());
  *response.add_effect() = std::move(next);
  *response.add_effect() = refresh_candidates();
  return response;
}

// For use after the new state is stored: the preedit comes from the engine, while text and roman
// become the last selected word. The caller's effect closes the list.
engine::ComposingResponse nailed_response(const api::Engine& engine,
                                          const engine::AppConfig& config, std::string text,
                                          std::string roman, engine::Effect effect) {
  engine::ComposingResponse response = respond(engine, config, {});
  *response.add_effect() = update_preedit_effect(response.preedit());
  auto* update = response.add_effect()->mutable_next_word_update_last_selected_word();
  update->set_text(std::move(text));
  update->set_roman(std::move(roman));
  *response.add_effect() = std::move(effect);
  return response;
}

void push_abandon(std::vector<engine::Effect>& effects) {
  // Calling the mutable accessor is what selects the effect; no field has to be set. The small
  // builders below rely on the same thing.
  effects.emplace_back().mutable_clear_preedit_without_commit();
  effects.push_back(clear_candidates());
  effects.push_back(clear_for_new_composing());
}

void push_refresh(std::vector<engine::Effect>& effects,
                  const engine::ComposingResponse::Preedit& preedit) {
  effects.push_back(update_preedit_effect(preedit));
  effects.push_back(refresh_candidates());
}

engine::Effect update_preedit_effect(const engine::ComposingResponse::Preedit& preedit) {
  engine::Effect effect;
  effect.mutable_update_preedit()->set_display(preedit.display_text());
  effect.mutable_update_preedit()->set_caret_utf16(preedit.caret_utf16());
  return effect;
}

engine::Effect commit_effect(std::string text) {
  engine::Effect effect;
  effect.mutable_commit_text_replacing_preedit()->set_text(std::move(text));
  return effect;
}

engine::Effect clear_for_new_composing() {
  engine::Effect effect;
  effect.mutable_next_word_clear_for_new_composing();
  return effect;
}

engine::Effect clear_candidates() {
  engine::Effect effect;
  effect.mutable_clear_candidates();
  return effect;
}

engine::Effect refresh_candidates() {
  engine::Effect effect;
  effect.mutable_refresh_candidates();
  return effect;
}

engine::Effect reset_candidate_context() {
  engine::Effect effect;
  effect.mutable_reset_candidate_context();
  return effect;
}

}  // namespace hoana::composing::transition
