/*
 * Builds ranked candidates from dictionary records and from the user's own words. The builders
 * copy the texts, place the candidate on its span and look up the user's boost and context rank
 * under the displayed word and its canonical reading. merge_custom_dedupe_sort ties them together:
 * it appends matching custom entries, then learned phrases, to a looked-up list, drops duplicates
 * and sorts what is left. Duplicate removal depends on that order, since the earlier of two equals
 * of one source class stays.
 */
#include "engine/lexicon/continuous/candidate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/lexicon/continuous/syllable_reach.h"
#include "engine/lexicon/kept/custom_reaches.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/custom_search.h"
#include "engine/phonetics/kept/conversions.h"
#include "engine/phonetics/unicode.h"
#include "engine/ranking/debug_text.h"

namespace hoana::lexicon::continuous {
namespace {

// 30 days in milliseconds: the boost falls to 1/e of its base over this time.
constexpr double kBoostDecayMs = 2'592'000'000.0;

// Keeps an absent text apart from an empty one: no value prints None, while an empty string still
// prints inside Some(...).
void write_optional(std::ostream& out, const std::optional<std::string>& text) {
  if (!text) {
    out << "None";
    return;
  }
  out << "Some(";
  ranking::debug_text::write_quoted(out, *text);
  out << ')';
}

// The boost and the context rank, both read under (display_text, canonical_tl).
void rank_by_user(RawCandidate& c, const Usage& usage) {
  c.frequency_boost = candidate::frequency_boost(
      usage.frequencies.get(c.display_text, c.canonical_tl), usage.now_ms);
  c.context_rank = usage.context_ranks.rank(c.display_text, c.canonical_tl);
}

}  // namespace

// The texts and the syllable count are left out, so a sort through these facts cannot depend on
// them. For a dictionary record the syllable count has already acted through the score.
ranking::sort_key::RankFacts RawCandidate::rank_facts() const {
  return {
      .span_start = span_start,
      .span_end = span_end,
      .frequency_boost = frequency_boost,
      .score = score,
      .frequency = frequency,
      .order_key = order_key,
      .source_flags = source_flags,
      .kind = kind,
      .context_rank = context_rank,
      .is_custom = is_custom,
  };
}

std::ostream& operator<<(std::ostream& out, const CustomEntry& entry) {
  out << "CustomEntry { roman: ";
  ranking::debug_text::write_quoted(out, entry.roman);
  out << ", hanji: ";
  write_optional(out, entry.hanji);
  return out << " }";
}

std::ostream& operator<<(std::ostream& out, const LearnedEntry& entry) {
  out << "LearnedEntry { hanji: ";
  ranking::debug_text::write_quoted(out, entry.hanji);
  out << ", canonical_tl: ";
  ranking::debug_text::write_quoted(out, entry.canonical_tl);
  return out << " }";
}

std::ostream& operator<<(std::ostream& out, const RawCandidate& c) {
  out << "RawCandidate { display_text: ";
  ranking::debug_text::write_quoted(out, c.display_text);
  out << ", roman: ";
  ranking::debug_text::write_quoted(out, c.roman);
  out << ", canonical_tl: ";
  ranking::debug_text::write_quoted(out, c.canonical_tl);
  out << ", hanji: ";
  write_optional(out, c.hanji);
  // The 8-bit counts are widened to int because a stream would print them as characters, not as
  // numbers.
  return out << ", span_start: " << c.span_start << ", span_end: " << c.span_end
             << ", frequency_boost: " << c.frequency_boost << ", score: " << c.score
             << ", frequency: " << c.frequency << ", order_key: " << c.order_key
             << ", source_flags: " << c.source_flags << ", is_custom: " << c.is_custom
             << ", syllable_count: " << int{c.syllable_count}
             << ", context_rank: " << int{c.context_rank} << ", kind: " << static_cast<int>(c.kind)
             << " }";
}

namespace candidate {

double frequency_boost(const ranking::score::FrequencyData& data, std::int64_t now_ms) {
  // Both times must be positive and in order, which also keeps the subtraction below from
  // overflowing or giving a negative age that would make the boost grow.
  if (!(now_ms >= data.last_used_ms && now_ms > 0 && data.last_used_ms > 0)) return 0.0;
  double base = 0.0;
  if (data.count >= 0) {
    // Single precision up to the cap, as stored boosts were always computed.
    const float capped = std::min(static_cast<float>(data.count) * 0.1F + 1.0F, 5.0F);
    // Taking 1 away makes a count of 0 worth nothing: 10 uses give 2.0 and so a base of 1, and
    // from 40 uses on the cap of 5.0 holds the base at 4. A negative count skips this and leaves
    // the base at 0.
    base = static_cast<double>(capped) - 1.0;
  }
  const double age_ms = static_cast<double>(now_ms - data.last_used_ms);
  // With a base of 1, a word last used 30 days ago gets about 0.37, and one used this very
  // millisecond gets the full 1.
  return base * std::exp(age_ms / -kBoostDecayMs);
}

float record_score(std::uint32_t frequency, std::uint8_t syllable_count) {
  // A count of 0 is treated as one syllable; subtracting 1 from it would give -1 and lower the
  // score. A frequency of 100 with three syllables has 2 extra ones and scores about 120.
  const float extra = syllable_count == 0 ? 0.0F : static_cast<float>(syllable_count - 1);
  return static_cast<float>(frequency) * (extra * 0.1F + 1.0F);
}

std::uint8_t tl_syllable_count(std::string_view reading) {
  std::size_t count = 0;
  for (std::string_view piece : phonetics::api::tl_syllables(reading)) count += !piece.empty();
  // The lower bound gives an empty reading one syllable. The upper bound must come before the
  // cast, as 256 pieces would wrap to 0 in eight bits.
  return static_cast<std::uint8_t>(std::clamp<std::size_t>(count, 1, 255));
}

namespace {

// Display is either a plain text view or a text with its hash ready, so both overloads of
// record_rank_facts share one set of rules. The reading half of the lookup key is record.roman,
// the same text that record_to_candidate stores as canonical_tl.
template <typename Display>
ranking::sort_key::RankFacts rank_facts_of(const dictionary_reader::RecordView& record,
                                           std::uint16_t source_flags, const Placement& placement,
                                           const Usage& usage, const Display& display) {
  return {
      .span_start = placement.span_start,
      .span_end = placement.span_end,
      .frequency_boost =
          frequency_boost(usage.frequencies.get(display, record.roman), usage.now_ms),
      .score = record_score(record.frequency, record.syllable_count),
      .frequency = record.frequency,
      .order_key = record.order_key,
      .source_flags = source_flags,
      .kind = placement.kind,
      .context_rank = usage.context_ranks.rank(display, record.roman),
      .is_custom = false,
  };
}

}  // namespace

ranking::sort_key::RankFacts record_rank_facts(const dictionary_reader::RecordView& record,
                                               std::uint16_t source_flags,
                                               const Placement& placement, const Usage& usage) {
  return rank_facts_of(record, source_flags, placement, usage, display_of(record));
}

ranking::sort_key::RankFacts record_rank_facts(const dictionary_reader::RecordView& record,
                                               std::uint16_t source_flags,
                                               const Placement& placement, const Usage& usage,
                                               std::size_t display_hash) {
  // display_hash must be the hash of exactly the text display_of returns for this record, since
  // the lookups take it in place of hashing the word themselves.
  return rank_facts_of(record, source_flags, placement, usage,
                       hoana::text::HashedText{display_of(record), display_hash});
}

RawCandidate record_to_candidate(const dictionary_reader::RecordView& record,
                                 std::uint16_t source_flags, const Placement& placement,
                                 const Usage& usage) {
  return record_to_candidate(record, record_rank_facts(record, source_flags, placement, usage));
}

RawCandidate record_to_candidate(const dictionary_reader::RecordView& record,
                                 const ranking::sort_key::RankFacts& facts) {
  RawCandidate c;
  // An empty Hanji text is no Hanji: the word shows its roman text.
  if (!record.hanji.empty()) c.hanji.emplace(record.hanji);
  // Must follow the Hanji step above, because the choice rests on c.hanji. It gives the same word
  // as display_of, under which the facts were looked up.
  c.display_text = c.hanji ? *c.hanji : std::string(record.roman);
  c.canonical_tl = record.roman;
  c.roman = record.roman;
  c.span_start = facts.span_start;
  c.span_end = facts.span_end;
  c.frequency_boost = facts.frequency_boost;
  c.score = facts.score;
  c.frequency = facts.frequency;
  c.order_key = facts.order_key;
  c.source_flags = facts.source_flags;
  c.is_custom = facts.is_custom;
  c.syllable_count = record.syllable_count;
  c.context_rank = facts.context_rank;
  c.kind = facts.kind;
  return c;
}

// Unlike a dictionary record, a custom entry can have a roman that differs from its canonical_tl:
// roman keeps what the user typed, and canonical_tl is derived from it under the input mode. The
// second duplicate pass exists for that difference.
RawCandidate custom_entry_to_candidate(const CustomEntry& entry, const Placement& placement,
                                       const Usage& usage, phonetics::InputMode input_mode) {
  RawCandidate c;
  // Derived once per mode: the same few custom words come with key after key.
  c.canonical_tl = phonetics::kept::memo(phonetics::kept::Conversion::CanonicalTl, input_mode)
                       .get(entry.roman, [&](std::string_view roman) {
                         return phonetics::api::canonical_tl_form(roman, input_mode);
                       });
  // An empty Hanji is stored as absent, as for records, so that a custom entry without Hanji can
  // equal a record without Hanji when duplicates are compared.
  if (entry.hanji && !entry.hanji->empty()) c.hanji = entry.hanji;
  c.display_text = c.hanji ? *c.hanji : c.canonical_tl;
  c.roman = entry.roman;
  c.span_start = placement.span_start;
  c.span_end = placement.span_end;
  // With no dictionary frequency the score stays at 0, so what lifts a custom entry among its
  // peers is the user's boost and context rank set below.
  c.score = 0.0F;
  c.frequency = 0;
  c.order_key = kUserOrderKey;
  c.source_flags = 0;
  c.is_custom = true;
  c.syllable_count = tl_syllable_count(c.canonical_tl);
  c.kind = placement.kind;
  // Has to run after display_text and canonical_tl are filled in, as they form the lookup key;
  // earlier it would ask for an empty word.
  rank_by_user(c, usage);
  return c;
}

// Wraps the phrase in a temporary record so that it takes the same path as dictionary words. The
// record only borrows the entry's texts, and record_to_candidate copies them before it goes away.
// The result has source flags of 0 and is not marked custom.
RawCandidate learned_entry_to_candidate(const LearnedEntry& entry, const Placement& placement,
                                        const Usage& usage) {
  dictionary_reader::RecordView record;
  record.roman = entry.canonical_tl;
  record.hanji = entry.hanji;
  record.frequency = 0;
  record.order_key = kUserOrderKey;
  record.source_mask = 0;
  record.subcollection_mask = 0;
  record.syllable_count = tl_syllable_count(entry.canonical_tl);
  return record_to_candidate(record, 0, placement, usage);
}

namespace detail {

std::size_t reading_hanji_span_hash(std::string_view reading, const std::string_view* hanji,
                                    std::uint32_t span_start, std::uint32_t span_end) {
  std::size_t h = std::hash<std::string_view>{}(reading);
  // An absent Hanji gets a fixed value of its own. It need not hash like an empty text, because
  // the key comparison also holds the two apart.
  const std::size_t hh = hanji != nullptr ? std::hash<std::string_view>{}(*hanji) : 0x9E3779B9U;
  // The shifts of h make the mix depend on which text came first, so swapping reading and Hanji
  // does not simply give the same hash.
  h ^= hh + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  // The start fills the upper 32 bits and the end the lower, so different spans never pack alike:
  // start 1 and end 3 give 0x100000003.
  const std::uint64_t span = (std::uint64_t{span_start} << 32) | span_end;
  h ^= static_cast<std::size_t>(span * 0xFF51AFD7ED558CCDULL);
  // Folds high bits into the low ones, because duplicate_losers picks its slot from the low bits
  // alone.
  return h ^ (h >> 29);
}

void dedupe_by_readings(std::vector<RawCandidate>& candidates,
                        std::span<const std::string_view> readings) {
  const std::size_t n = candidates.size();
  if (n < 2) return;
  const auto hash_of = [&](std::size_t i) {
    const RawCandidate& c = candidates[i];
    const std::string_view hanji = c.hanji ? std::string_view(*c.hanji) : std::string_view();
    return reading_hanji_span_hash(readings[i], c.hanji ? &hanji : nullptr, c.span_start,
                                   c.span_end);
  };
  const auto same_key = [&](std::size_t a, std::size_t b) {
    const RawCandidate& x = candidates[a];
    const RawCandidate& y = candidates[b];
    return x.span_start == y.span_start && x.span_end == y.span_end && readings[a] == readings[b] &&
           x.hanji == y.hanji;
  };
  const auto class_of = [&](std::size_t i) {
    return ranking::sort_key::source_class(candidates[i].is_custom, candidates[i].source_flags);
  };
  // All comparing is finished here, before any candidate moves. The readings may be views into the
  // candidates' own strings, and moving those would leave the views stale.
  const std::vector<bool> lost = duplicate_losers(n, hash_of, same_key, class_of);
  if (std::find(lost.begin(), lost.end(), true) == lost.end()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (lost[i]) continue;
    // Survivors slide down over the losers in order; with the second of three lost, the third
    // moves to index 1 and one tail element is erased. The test avoids moving a candidate onto
    // itself, which could empty its strings.
    if (kept != i) candidates[kept] = std::move(candidates[i]);
    ++kept;
  }
  candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end());
}

}  // namespace detail

void dedupe_by_roman_hanji_span(std::vector<RawCandidate>& candidates) {
  dedupe_by_reading(candidates,
                    [](const RawCandidate& c) -> const std::string& { return c.roman; });
  // Asked after the first pass, which may have removed the custom entries. For candidates built
  // from records and learned phrases roman equals canonical_tl, so without a custom entry a second
  // pass would find nothing new.
  const bool has_custom = std::any_of(candidates.begin(), candidates.end(),
                                      [](const RawCandidate& c) { return c.is_custom; });
  if (has_custom) {
    dedupe_by_reading(candidates,
                      [](const RawCandidate& c) -> const std::string& { return c.canonical_tl; });
  }
}

namespace {

// The compact query key split at its first colon: "tl:" and the typed reading.
struct QueryParts {
  std::string prefix;
  std::string typed;
};

// Drops spaces and hyphens, then splits: "tl:tai-oan" gives "tl:" and "taioan". Later colons stay
// in the typed part, and a key with no colon gives nothing, so no custom entry is merged.
std::optional<QueryParts> split_query(std::string_view key) {
  std::string compact;
  compact.reserve(key.size());
  for (const char ch : key) {
    if (ch != ' ' && ch != '-') compact += ch;
  }
  const std::size_t colon = compact.find(':');
  if (colon == std::string::npos) return std::nullopt;
  return QueryParts{compact.substr(0, colon + 1), compact.substr(colon + 1)};
}

using kept::Reach;

// Sorts an entry by where the typed bytes stop among its syllable ends. With ends 3 and 6, six
// typed bytes are Exact, four are Partial because they reach into the last syllable, and three are
// None because a whole syllable is still untyped.
Reach reach_of(std::string_view prefix, std::string_view typed, std::string_view roman) {
  // The same few custom words come with key after key: their readings are derived once.
  const std::string& reading =
      phonetics::kept::memo(phonetics::kept::Conversion::CustomSearchReading)
          .get(roman, [](std::string_view text) {
            return phonetics::unicode::to_lower(
                phonetics::custom_search::custom_search_reading(text));
          });
  const auto ends = SyllableReach::syllable_ends(prefix, typed, reading);
  if (!ends) return Reach::None;
  const std::size_t n = typed.size();
  if (!ends->empty() && ends->back() == n) return Reach::Exact;
  // At least one whole syllable of the entry lies beyond the typed reading.
  if (ends->size() >= 2 && (*ends)[ends->size() - 2] >= n) return Reach::None;
  return Reach::Partial;
}

}  // namespace

std::vector<RawCandidate> merge_custom_dedupe_sort(std::vector<RawCandidate> candidates,
                                                   const ContinuousFetchCtx& ctx,
                                                   std::uint32_t target_end,
                                                   std::optional<std::string_view> custom_query_key,
                                                   ranking::sort_key::CandidateKind kind) {
  if (custom_query_key && !ctx.custom_entries.empty()) {
    if (const std::optional<QueryParts> query = split_query(*custom_query_key)) {
      for (std::size_t i = 0; i < ctx.custom_entries.size(); ++i) {
        const CustomEntry& entry = ctx.custom_entries[i];
        const Reach reach =
            kept::custom_reach(query->prefix, query->typed, i, entry.roman, reach_of);
        if (reach == Reach::None) continue;
        // An exact list takes only entries typed to their end; lists of the other kinds take
        // Partial ones as well.
        if (reach == Reach::Partial && kind == ranking::sort_key::CandidateKind::Exact) continue;
        if (!ctx.tone_pin.admits_custom(entry.roman, ctx.input_mode)) continue;
        candidates.push_back(
            custom_entry_to_candidate(entry, {0, target_end, kind}, ctx.usage(), ctx.input_mode));
      }
    }
  }
  for (const LearnedEntry& phrase : ctx.learned_entries) {
    // Learned phrases are not matched against the query here: each one the tone pin admits is
    // added over the whole span from 0 to target_end.
    if (!ctx.tone_pin.admits(std::nullopt, phrase.canonical_tl)) continue;
    candidates.push_back(learned_entry_to_candidate(phrase, {0, target_end, kind}, ctx.usage()));
  }
  dedupe_by_roman_hanji_span(candidates);
  return ranking::sort_key::sort_by_candidate_key(std::move(candidates), &RawCandidate::rank_facts,
                                                  target_end);
}

}  // namespace candidate
}  // namespace hoana::lexicon::continuous
