// The read-only candidate query: the list for the part of the composition after its nailed or
// converted prefix, the typed text itself first for romanised input.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "engine/composing/candidates.h"
#include "engine/composing/continuous.h"
#include "engine/composing/derived.h"
#include "engine/composing/requests.h"
#include "engine/composing/steps.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/hanji.h"
#include "protos/app_config.h"
#include "protos/composing.pb.h"

namespace hoana::composing::requests {

namespace {

using lexicon::continuous::LearnedEntry;
using lexicon::continuous::RawCandidate;
using phonetics::InputMode;

// Indexed by the intent's variant index, so the order must match the variant's alternatives; a
// name left out would leave a null pointer at the end.
constexpr std::array<const char*, std::variant_size_v<api::Intent>> kIntentNames = {
    "Start",
    "Append",
    "AppendHyphen",
    "ReplaceLast",
    "DeleteBackward",
    "CommitRaw",
    "CommitPreeditThenInsertExternal",
    "Reset",
    "FetchAtPos",
    "CommitContinuous",
    "CommitPrediction",
    "TelexKey",
    "TpsKey",
    "MoveCaret",
    "CommitAsShown",
    "CommitAsTyped"};

// The learned rows worth offering: both texts present, each phrase once.
std::vector<LearnedEntry> kept_learned(const std::vector<LearnedEntry>& rows) {
  std::vector<LearnedEntry> kept;
  for (const LearnedEntry& row : rows) {
    if (row.hanji.empty() || row.canonical_tl.empty()) continue;
    // Compared with the rows already kept, so the first of several equal phrases stays and the
    // order holds. The same Hanji with a different reading is another phrase.
    const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const LearnedEntry& k) {
      return k.hanji == row.hanji && continuous::roman_reading_eq(k.canonical_tl, row.canonical_tl);
    });
    if (!repeated) kept.push_back(row);
  }
  return kept;
}

// The typed text as a candidate of its own, first; Hanji-less candidates of the same roman go.
void put_literal(std::vector<RawCandidate>& list, std::string_view pending, InputMode mode,
                 const engine::AppConfig& config) {
  const std::string shown = derived::derived_display(pending, config);
  if (shown.empty()) return;
  RawCandidate literal;
  // roman holds the displayed form, display_text the one from learning_text, and the canonical
  // reading is made from the latter.
  literal.display_text = derived::learning_text(pending, config);
  literal.canonical_tl = phonetics::api::canonical_tl_form(literal.display_text, mode);
  literal.roman = shown;
  literal.span_end = static_cast<std::uint32_t>(pending.size());
  literal.order_key = lexicon::continuous::candidate::kUserOrderKey;
  // Hyphens plus one, so "tai-uan" counts 2, capped at 255 because the value is cast to one byte.
  literal.syllable_count = static_cast<std::uint8_t>(
      std::min<std::size_t>(std::count(shown.begin(), shown.end(), '-') + 1, 255));
  // Has to run before the insertion, as the literal itself has no Hanji and this very roman.
  // Candidates with Hanji stay, even when their roman is the same.
  std::erase_if(list, [&](const RawCandidate& c) { return !c.hanji && c.roman == shown; });
  const int display_mode = config.candidate_display_mode();
  // In these two display modes the literal takes over the texts of the first Hanji candidate with
  // its roman, but not the Hanji itself, so it stays a Hanji-less row.
  if (display_mode == 2 || display_mode == 3) {
    const auto lender = std::find_if(list.begin(), list.end(), [&](const RawCandidate& c) {
      return c.hanji && c.roman == shown;
    });
    if (lender != list.end()) {
      literal.display_text = lender->display_text;
      literal.canonical_tl = lender->canonical_tl;
    }
  }
  list.insert(list.begin(), std::move(literal));
}

// The candidate's row, written in place; Candidate is a RawCandidate or one whose texts may go.
template <typename Candidate>
void put_row(Candidate&& candidate, engine::CandidateMessage& out) {
  // Each forward gives up one member only, so the later lines still find theirs intact. After a
  // call with an rvalue the candidate's texts are spent.
  out.set_display_text(std::forward<Candidate>(candidate).display_text);
  out.set_roman(std::forward<Candidate>(candidate).roman);
  if (candidate.hanji) out.set_hanji(*std::forward<Candidate>(candidate).hanji);
  out.set_canonical_tl(std::forward<Candidate>(candidate).canonical_tl);
  out.set_consumed_span_end(candidate.span_end);
  out.set_syllable_count(candidate.syllable_count);
}

}  // namespace

engine::CandidateMessage raw_to_proto_candidate(const RawCandidate& candidate) {
  engine::CandidateMessage out;
  put_row(candidate, out);
  return out;
}

// Carries a row back as a pick under other field names: consumed_span_end becomes consumed_bytes,
// display_text the canonical text and canonical_tl the association reading. Hanji is set only when
// present, so that its absence survives.
engine::CommitContinuous commit_of_candidate(const engine::CandidateMessage& candidate,
                                             engine::CommitScriptCode script) {
  engine::CommitContinuous pick;
  pick.set_consumed_bytes(candidate.consumed_span_end());
  pick.set_syllable_count(candidate.syllable_count());
  pick.set_canonical_text(candidate.display_text());
  pick.set_association_tl(candidate.canonical_tl());
  if (candidate.has_hanji()) pick.set_hanji(candidate.hanji());
  pick.set_roman(candidate.roman());
  pick.set_script(script);
  return pick;
}

engine::ComposingResponse query(const api::Intent& intent, const api::Engine& engine,
                                const engine::AppConfig& config) {
  engine::ComposingResponse response;
  query_into(intent, engine, config, response);
  return response;
}

// Works in offsets relative to pending, the raw input from the list's start, and turns them into
// raw-input offsets at the end. None means there is no composition, while an empty list means one
// without candidates; write_list tells the two apart.
std::optional<std::vector<RawCandidate>> query_list(const api::Intent& intent,
                                                    const api::Engine& engine,
                                                    const engine::AppConfig& config) {
  const auto* fetch = std::get_if<api::intent::FetchAtPos>(&intent);
  if (fetch == nullptr) {
    throw std::logic_error(
        std::string("internal error: entered unreachable code: query() called with mutating "
                    "intent ") +
        kIntentNames[intent.index()]);
  }
  if (!engine.state()) return std::nullopt;
  const api::EngineState& state = *engine.state();
  const std::optional<std::size_t> list_start = engine.word_list_start(config);
  // The clamp keeps substr from throwing when the start lies past the end of the raw input.
  // Without a list start the whole input is pending.
  const std::size_t start = std::min(list_start.value_or(0), state.raw_input.size());
  const std::string_view pending = std::string_view(state.raw_input).substr(start);
  if (phonetics::hanji::is_hanji(pending)) return std::vector<RawCandidate>{};
  // Judged on the whole raw input, not on pending, so phonetic symbols before the list's start
  // count too.
  const InputMode mode = phonetics::api::contains_tps(state.raw_input)
                             ? InputMode::Tps
                             : phonetics::api::composing_mode(config);
  const std::vector<LearnedEntry> learned = kept_learned(fetch->user_rows.learned);
  // span_words is borrowed from the intent's rows, which have to outlive this input.
  const continuous::AssemblyInput input{
      .text = pending,
      .mode = mode,
      .enabled_sources = fetch->enabled_sources_bitmask,
      .frequency = fetch->user_rows.frequency,
      .context = fetch->context ? *fetch->context : ranking::context::ContextRanks::empty(),
      .shared_context = fetch->context,
      .now_ms = fetch->now_ms,
      .custom = fetch->user_rows.custom,
      .learned = learned,
      .span_words = fetch->user_rows.span_words.get(),
      .raw_length = static_cast<std::uint32_t>(pending.size()),
      .nailed_prefix = list_start.has_value(),
      .joiner = engine::rendered_syllable_joiner(config),
      .force_lowercase_nasal_marker = config.force_lowercase_nasal_marker()};
  // No result becomes an empty list, so the literal can still be offered.
  std::vector<RawCandidate> list =
      continuous::assemble_candidates(input).value_or(std::vector<RawCandidate>{});
  const bool romanised = mode == InputMode::Tl || mode == InputMode::Poj;
  if (!fetch->literal_roman_candidate_disabled && romanised) {
    put_literal(list, pending, mode, config);
  }
  // Comes after put_literal, so that the literal, being first, is the one kept for its roman.
  if (romanised && config.candidate_display_mode() == 2) {
    continuous::retain_first_by_key(
        list, [](const RawCandidate& c) -> std::optional<std::string> { return c.roman; });
  }
  // With start 5, a span of 0 to 3 becomes 5 to 8; the literal is shifted like the rest.
  for (RawCandidate& c : list) {
    c.span_start += static_cast<std::uint32_t>(start);
    c.span_end += static_cast<std::uint32_t>(start);
  }
  return list;
}

void write_list(std::optional<std::vector<RawCandidate>> list, const api::Engine& engine,
                const engine::AppConfig& config, engine::ComposingResponse& response) {
  // Replaces the whole response, so it has to come before the rows are added.
  response = transition::preedit_only(engine, config);
  if (!list) return;
  // Asking for the mutable field makes it present, so an empty list still differs from none in the
  // response.
  engine::ContinuousResponse* rows = response.mutable_continuous();
  // Rows are written in place, with the list's texts moved into them: the list ends here.
  rows->mutable_candidates()->Reserve(static_cast<int>(list->size()));
  for (RawCandidate& c : *list) put_row(std::move(c), *rows->add_candidates());
}

// The list is complete before the response is touched, so a query that throws leaves it unchanged.
void query_into(const api::Intent& intent, const api::Engine& engine,
                const engine::AppConfig& config, engine::ComposingResponse& response) {
  write_list(query_list(intent, engine, config), engine, config, response);
}

}  // namespace hoana::composing::requests
