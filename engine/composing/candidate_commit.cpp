// Commits of a chosen candidate and of a predicted next word.
#include <algorithm>

#include "engine/composing/commit_text.h"
#include "engine/composing/commits.h"
#include "engine/composing/nailed_join.h"
#include "engine/composing/steps.h"
#include "engine/text/utf8.h"
#include "protos/app_config.h"
#include "protos/common.pb.h"

namespace hoana::composing::transition {

namespace {

// Fills the commit part of a response that is already built. It has to come after the response is
// assigned, since a later assignment would replace the commit part together with the rest.
void set_resolution(engine::ComposingResponse& response, engine::CommitOutcome outcome,
                    std::string text, bool wrote_romanization, bool earns_auto_space) {
  engine::CommitResolution* commit = response.mutable_commit();
  commit->set_outcome(outcome);
  commit->set_document_text(std::move(text));
  commit->set_wrote_romanization(wrote_romanization);
  commit->set_earns_auto_space(earns_auto_space);
}

// The answer to a pick or prediction that cannot be used: the current preedit, an ignored outcome
// and an empty text. Usage and learned phrase stay unset, and since the callers return it before
// they change anything, the composition goes on as it was.
Outcome ignored(const api::Engine& engine, const engine::AppConfig& config) {
  Outcome out;
  out.response = preedit_only(engine, config);
  set_resolution(out.response, engine::COMMIT_OUTCOME_IGNORED, "", false, false);
  return out;
}

// A text that ends in a hyphen continues into the next word, so no space follows it.
bool earns_space(bool wrote_romanization, std::string_view text) {
  // Hanji alone earns no space, and neither does a roman such as "a-".
  return wrote_romanization && !text.ends_with('-');
}

// The new segment starts where the last nailed one ends, so the nailed list has to hold everything
// before the pick by now. With a last end of 5 and three typed bytes it covers 5 to 8.
api::NailedSegment picked_segment(const SegmentPick& pick, std::string text, std::string typed,
                                  const std::vector<api::NailedSegment>& nailed,
                                  const std::optional<std::string>& hanji) {
  api::NailedSegment segment;
  segment.text = std::move(text);
  segment.canonical = pick.canonical_text;
  segment.typed = std::move(typed);
  segment.association_tl = pick.association_tl;
  segment.hanji = hanji;
  segment.start = nailed.empty() ? 0 : nailed.back().end;
  segment.end = segment.start + segment.typed.size();
  segment.picked = true;
  segment.syllable_count = pick.syllable_count;
  return segment;
}

}  // namespace

Outcome commit_continuous(api::Engine& engine, const SegmentPick& pick,
                          std::optional<api::CommitScript> script, std::string_view roman,
                          const engine::AppConfig& config, ConversionFrequency* frequency) {
  std::optional<std::string> hanji;
  // An empty Hanji becomes none here, so that the text, the usage and the nailed segment agree
  // that there is none.
  if (pick.hanji && !pick.hanji->empty()) hanji = pick.hanji;
  if (!script || pick.canonical_text.empty() || !engine.state()) return ignored(engine, config);
  auto resolved = commit_text::resolve_commit_text(*script, roman, hanji, config);
  if (!resolved || resolved->first.empty()) return ignored(engine, config);
  const api::EngineState& state = *engine.state();
  const std::string_view raw = state.raw_input;
  // Both offsets count bytes from the start of the raw input. Outside a conversion the list starts
  // at 0; inside one it starts at the word being chosen, so the pick covers only the bytes from s0
  // to c.
  const std::uint64_t c = pick.consumed_bytes;
  const bool converting = conversion::is_requested_for_composition(state.nailed, raw);
  const std::size_t s0 = converting ? engine.word_list_start(config).value_or(0) : 0;
  // These checks come before any cut: c past the end has no bytes to take, c at or before s0 would
  // leave the pick empty or its length wrapped around, and c inside a UTF-8 character would split
  // it.
  if (c > raw.size() || c <= s0 || !text::utf8::is_boundary(raw, c)) {
    return ignored(engine, config);
  }
  Outcome out;
  out.usage = api::Usage{pick.canonical_text, pick.association_tl, hanji};
  std::vector<api::NailedSegment> nailed = state.nailed;
  // The converted words before the chosen one are nailed as they are shown. With s0 at 4, c at 7
  // and 10 raw bytes, the pieces before 4 are nailed first, the pick takes bytes 4 to 7 and 3
  // bytes remain. Each piece is given the list as grown so far.
  if (converting && state.conversion) {
    for (const conversion::ConvertedSegment& piece : state.conversion->pieces_before(raw, s0)) {
      nailed.push_back(piece.nailed_as_shown(raw, nailed));
    }
  }
  std::string typed(raw.substr(s0, c - s0));
  const std::string roman_for_next = pick.association_tl.empty() ? typed : pick.association_tl;
  // Kept without the pick, because the next-word effect takes the selected word and the words
  // before it separately.
  const std::vector<api::NailedSegment> before = nailed;
  nailed.push_back(picked_segment(pick, resolved->first, std::move(typed), nailed, hanji));
  // Copied out because raw only views the engine's state, which the calls below replace.
  std::string rest(raw.substr(c));
  // A pick that uses up the input commits in conversion too: a composition nailed to its end
  // would otherwise wait for a key the user has no reason to press.
  const bool finalized = c == raw.size();
  if (finalized) {
    // Spacing is left out only when Hanji leads and a single script is written.
    const bool spaced = !engine::renders_hanji_first(config) || config.output_both_scripts();
    std::string committed = api::nailed_join(nailed, nailed.size(), false, spaced,
                                             engine::rendered_syllable_joiner(config));
    out.learned_phrase = learned_phrase(nailed);
    out.response = finalize(engine, std::move(committed),
                            next_word_terminal(pick.canonical_text, roman_for_next, before));
  } else if (converting) {
    // The length of the rest is worked out from raw: rest is moved in this same call, and
    // arguments have no fixed order of evaluation.
    set_continuous_walked_afresh(engine, std::move(rest), raw.size() - c, std::move(nailed), config,
                                 frequency);
    out.response =
        nailed_response(engine, config, pick.canonical_text, roman_for_next, clear_candidates());
  } else {
    const std::size_t caret = rest.size();
    set_continuous(engine, std::move(rest), caret, std::move(nailed), config, frequency);
    out.response =
        nailed_response(engine, config, pick.canonical_text, roman_for_next, refresh_candidates());
  }
  // The reported text is the pick's own, even when the whole nailed composition was committed. A
  // pick that is merely nailed earns no space, as more input follows it.
  set_resolution(out.response,
                 finalized ? engine::COMMIT_OUTCOME_FINALIZED : engine::COMMIT_OUTCOME_NAILED,
                 resolved->first, resolved->second,
                 finalized && earns_space(resolved->second, resolved->first));
  return out;
}

// A prediction needs a script and Hanji. Its outcome is finalized although the composition stays
// as it is, and the response carries the unchanged preedit.
Outcome commit_prediction(const api::Engine& engine, const api::intent::CommitPrediction& p,
                          const engine::AppConfig& config) {
  if (!p.script || p.hanji.empty()) return ignored(engine, config);
  auto resolved = commit_text::resolve_commit_text(*p.script, p.roman, p.hanji, config);
  if (!resolved || resolved->first.empty()) return ignored(engine, config);
  Outcome out;
  out.response = preedit_only(engine, config);
  // Worked out before the text is moved into the next call.
  const bool space = earns_space(resolved->second, resolved->first);
  set_resolution(out.response, engine::COMMIT_OUTCOME_FINALIZED, std::move(resolved->first),
                 resolved->second, space);
  out.usage = api::Usage{p.hanji, p.canonical_tl, std::nullopt};
  return out;
}

}  // namespace hoana::composing::transition
