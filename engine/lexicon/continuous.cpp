#include "engine/lexicon/continuous.h"

#include <algorithm>
#include <bit>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/lexicon/continuous/read_memo.h"
#include "engine/lexicon/continuous/syllable_reach.h"
#include "engine/lexicon/continuous/text.h"
#include "engine/lexicon/continuous/toneless_match.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/custom_search.h"
#include "engine/phonetics/kept/conversions.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/ranking/sort_key.h"

namespace hoana::lexicon::continuous {
namespace {

using candidate::Placement;
using dictionary_reader::RecordView;
using phonetics::key_family::KeyFamily;
using ranking::sort_key::CandidateKind;
using ranking::sort_key::CandidateSortKey;

// The record of id when it exists and the source filter lets it through, with the source bits
// it is shown with. Its texts point into the dictionary file.
std::optional<std::pair<RecordView, std::uint16_t>> filtered_record(const ContinuousFetchCtx& ctx,
                                                                    std::uint32_t id) {
  const std::optional<RecordView> record = ctx.dictionary.view(id);
  if (!record) return std::nullopt;
  const std::optional<std::uint32_t> shown = dictionary_filters::record_source_test(
      ctx.enabled_sources_bitmask, record->source_mask, record->subcollection_mask);
  if (!shown) return std::nullopt;
  return std::pair{*record, static_cast<std::uint16_t>(*shown)};
}

// Room for n more items at once, where appending them one by one would grow v step by step;
// growth stays geometric when v is filled over many calls.
template <typename T>
void make_room(std::vector<T>& v, std::size_t n) {
  if (v.capacity() - v.size() < n) v.reserve(std::max(v.size() + n, 2 * v.capacity()));
}

// Which matches (all of one span, in lookup order) the list's dedupe would drop. All share the
// span, so it is left out of the hash.
std::vector<bool> repeated_matches(const std::vector<Match>& matches) {
  return candidate::detail::duplicate_losers(
      matches.size(),
      [&](std::size_t i) {
        const std::string_view& hanji = matches[i].record.hanji;
        return candidate::detail::reading_hanji_span_hash(matches[i].record.roman,
                                                          hanji.empty() ? nullptr : &hanji, 0, 0);
      },
      [&](std::size_t a, std::size_t b) {
        return matches[a].record.roman == matches[b].record.roman &&
               matches[a].record.hanji == matches[b].record.hanji;
      },
      [&](std::size_t i) {
        return ranking::sort_key::source_class(false, matches[i].source_flags);
      });
}

// Drops the matches (all of one span, in lookup order) that the list's dedupe would drop.
void dedupe_matches(std::vector<Match>& matches) {
  const std::vector<bool> lost = repeated_matches(matches);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (!lost[i]) matches[kept++] = matches[i];
  }
  matches.resize(kept);
}

// Marks what keep_best_matches needs of each match, in advance: the words the list's dedupe
// drops and each displayed text's hash.
void mark_for_ranking(std::vector<Match>& matches) {
  const std::vector<bool> lost = repeated_matches(matches);
  for (std::size_t i = 0; i < matches.size(); ++i) {
    matches[i].repeats = lost[i];
    matches[i].display_hash =
        hoana::text::HashedText::of(candidate::display_of(matches[i].record)).hash;
  }
}

RawCandidate to_candidate(const Match& m, const Placement& placement,
                          const ContinuousFetchCtx& ctx) {
  return candidate::record_to_candidate(m.record, m.source_flags, placement, ctx.usage());
}

// The rank facts of matches (all of one placement), by their displayed texts' hashes when
// marked for ranking.
std::vector<ranking::sort_key::RankFacts> match_facts(const std::vector<Match>& matches,
                                                      const Placement& placement,
                                                      const ContinuousFetchCtx& ctx,
                                                      bool marked = false) {
  std::vector<ranking::sort_key::RankFacts> facts;
  facts.reserve(matches.size());
  const Usage usage = ctx.usage();
  for (const Match& m : matches) {
    facts.push_back(marked ? candidate::record_rank_facts(m.record, m.source_flags, placement,
                                                          usage, m.display_hash)
                           : candidate::record_rank_facts(m.record, m.source_flags, placement,
                                                          usage));
  }
  return facts;
}

// The sort keys of a list's facts, each at its place in the list.
std::vector<CandidateSortKey> sort_keys_of(const std::vector<ranking::sort_key::RankFacts>& facts,
                                           std::uint32_t target_end) {
  std::vector<CandidateSortKey> keys;
  keys.reserve(facts.size());
  for (std::size_t i = 0; i < facts.size(); ++i) {
    keys.emplace_back(facts[i], target_end, static_cast<std::uint32_t>(i));
  }
  return keys;
}

// Cuts matches (of one span and kind, in lookup order, marked by mark_for_ranking) to those
// that can still be among the first `keep` candidates of the list, in lookup order: duplicates
// go as the list's dedupe would drop them, then all but the `keep` best by sort key. A short
// list shows only its first words, and copying and sorting hundreds of words to show thirty is
// most of such a lookup.
void keep_best_matches(std::vector<Match>& matches, std::size_t keep, const Placement& placement,
                       std::uint32_t target_end, const ContinuousFetchCtx& ctx) {
  if (matches.size() <= keep) return;
  std::erase_if(matches, [](const Match& m) { return m.repeats; });
  if (matches.size() <= keep) return;
  std::vector<CandidateSortKey> keys =
      sort_keys_of(match_facts(matches, placement, ctx, true), target_end);
  ranking::sort_key::detail::sort_first_keys(keys, keep);
  std::vector<std::uint32_t> best;
  best.reserve(keep);
  for (std::size_t i = 0; i < keep; ++i) best.push_back(keys[i].position);
  std::sort(best.begin(), best.end());
  std::vector<Match> out;
  out.reserve(keep);
  for (const std::uint32_t i : best) out.push_back(matches[i]);
  matches.swap(out);
}

// The verdict of the typed-reading tests on each (key text, reading) within one lookup: the tests
// are pure, and one reading usually comes with several Hanji. Both texts must outlive the
// lookup: key texts are the lookup's own, readings lie in the dictionary file. An open-addressed
// table sized for the lookup's ids: one allocation where a node map made one per reading.
class Verdicts {
 public:
  explicit Verdicts(std::size_t most)
      : slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * most))) {}

  template <typename Test>
  bool get(std::string_view key_text, std::string_view roman, const Test& test) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::size_t h = hash(key_text, roman);
    Slot& slot = slot_of(key_text, roman, h);
    if (!slot.used) {
      slot = Slot{key_text, roman, h, true, test()};
      ++used_;
    }
    return slot.verdict;
  }

 private:
  struct Slot {
    std::string_view key_text;
    std::string_view roman;
    std::size_t hash = 0;
    bool used = false;
    bool verdict = false;
  };

  static std::size_t hash(std::string_view key_text, std::string_view roman) {
    const std::size_t a = std::hash<std::string_view>{}(key_text);
    const std::size_t b = std::hash<std::string_view>{}(roman);
    return a ^ (b + 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2));
  }

  Slot& slot_of(std::string_view key_text, std::string_view roman, std::size_t h) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.used || (slot.hash == h && slot.key_text == key_text && slot.roman == roman)) {
        return slot;
      }
    }
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.used) slot_of(slot.key_text, slot.roman, slot.hash) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// The records that a lookup's ids lead to, kept when the source filter lets them through and
// fits(key_text, roman) accepts them, in lookup order. A phonetic-symbol key's ids come from
// tps_hits() with the key text each was found under; other keys' from ids(), under the key.
template <typename TpsHits, typename Ids, typename Fits>
std::vector<Match> matching_records(std::string_view key, const ContinuousFetchCtx& ctx,
                                    const TpsHits& tps_hits, const Ids& ids, const Fits& fits) {
  std::vector<Match> matches;
  const auto consider = [&](Verdicts& verdicts, std::string_view key_text, std::uint32_t id) {
    const auto found = filtered_record(ctx, id);
    if (!found) return;
    const std::string_view roman = found->first.roman;
    if (verdicts.get(key_text, roman, [&] { return fits(key_text, roman); })) {
      matches.push_back({found->first, found->second});
    }
  };
  if (key.starts_with(phonetics::key_family::namespace_prefix(KeyFamily::Tps))) {
    const auto hits = tps_hits();
    Verdicts verdicts(hits.size());
    for (const auto& hit : hits) consider(verdicts, hit.key_text, hit.id);
  } else {
    const auto found = ids();
    Verdicts verdicts(found.size());
    for (const std::uint32_t id : found) consider(verdicts, key, id);
  }
  return matches;
}

// The words a lookup of kind ('E' exact, 'P' partial prefix) finds for the key under the
// barriers and pin: kept in the context's memo when it has one, else read into own.
template <typename Read>
const std::vector<Match>& remembered(const ContinuousFetchCtx& ctx, char kind, std::string_view key,
                                     RestrictedOffsets barriers, const TonePin& pin,
                                     std::vector<Match>& own, const Read& read) {
  if (ctx.reads == nullptr) return own = read();
  std::string& lookup = ctx.reads->lookup_buffer();
  lookup.assign(1, kind);
  lookup += key;
  lookup += '\0';
  for (const std::size_t b : barriers) {
    lookup += std::to_string(b);
    lookup += ',';
  }
  lookup += '|';
  pin.append_identity(lookup);
  if (const std::vector<Match>* kept = ctx.reads->find(lookup)) return *kept;
  std::string kept_lookup = lookup;
  std::vector<Match> words = read();
  return ctx.reads->put(std::move(kept_lookup), std::move(words));
}

// The phonetic-symbol faces of each reading within one lookup, toned (numbered) and toneless,
// with their syllable ends: a phonetic-symbol prefix matches a reading under several key texts,
// and deriving a face is the costly part of testing one. Each syllable's face is derived once
// (phonetics::kept): a one-letter prefix tests hundreds of readings, all spelt from the same few
// thousand syllables.
class TpsFaces {
 public:
  const phonetics::syllable::FaceEnds& get(std::string_view roman, bool toned) {
    auto& seen = toned ? toned_ : toneless_;
    auto [at, inserted] = seen.try_emplace(roman);
    if (inserted) {
      phonetics::TextMemo& tokens =
          phonetics::kept::memo(toned ? phonetics::kept::Conversion::TpsNumberedTokenFace
                                      : phonetics::kept::Conversion::TpsTonelessTokenFace);
      phonetics::syllable::FaceEnds& fe = at->second;
      phonetics::tps::collect_token_faces(
          roman, fe.face, &fe.ends, [&](std::string_view token) -> const std::string& {
            return tokens.get(token, toned ? phonetics::tps::tps_num_face_of_token
                                           : phonetics::tps::tps_notone_face_of_token);
          });
    }
    return at->second;
  }

 private:
  // Keyed by readings in the dictionary file, which outlives the lookup.
  std::unordered_map<std::string_view, phonetics::syllable::FaceEnds> toned_;
  std::unordered_map<std::string_view, phonetics::syllable::FaceEnds> toneless_;
};

// The exact candidates of one span key appended to out. Returns the smallest order key among
// them, 0xFFFF when there is none.
std::uint16_t exact_candidates_for_key(const SpanKey& span_key, RestrictedOffsets barriers,
                                       const TonePin& pin, const ContinuousFetchCtx& ctx,
                                       std::vector<RawCandidate>& out) {
  std::uint16_t best_order_key = candidate::kUserOrderKey;
  const std::string_view key = span_key.key;
  std::vector<Match> own;
  const std::vector<Match>& matches = remembered(ctx, 'E', key, barriers, pin, own, [&] {
    return matching_records(
        key, ctx, [&] { return ctx.prefix_index.lookup_exact_tps_readings(key, barriers); },
        [&] { return ctx.prefix_index.lookup_exact(key); },
        // key_text is the dictionary key the id was found under.
        [&](std::string_view key_text, std::string_view roman) {
          return toneless_match::matches_continuous_toneless_key(key_text, roman) &&
                 pin.admits(key_text, roman);
        });
  });
  make_room(out, matches.size());
  for (const Match& m : matches) {
    best_order_key = std::min(best_order_key, m.record.order_key);
    out.push_back(
        to_candidate(m, {span_key.span_start, span_key.span_end, CandidateKind::Exact}, ctx));
  }
  return best_order_key;
}

// The index of the candidate with the smallest key among those that `eligible` accepts.
template <typename MakeKey, typename Eligible>
std::size_t smallest(const std::vector<RawCandidate>& candidates, std::uint32_t target_end,
                     const MakeKey& make_key, const Eligible& eligible) {
  std::optional<std::size_t> best;
  std::optional<CandidateSortKey> best_key;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!eligible(candidates[i])) continue;
    const CandidateSortKey k =
        make_key(candidates[i].rank_facts(), target_end, static_cast<std::uint32_t>(i));
    if (!best_key || k < *best_key) {
      best = i;
      best_key = k;
    }
  }
  return *best;
}

// The Pe̍h-ōe-jī display form of the reading last asked for: both tests of a Poj partial-prefix
// match start from it.
class PojDisplay {
 public:
  const std::string& get(std::string_view roman) {
    if (!known_ || roman != roman_) {
      roman_.assign(roman);
      display_ = phonetics::api::tl_display_to_poj_display(roman);
      known_ = true;
    }
    return display_;
  }

 private:
  bool known_ = false;
  std::string roman_;
  std::string display_;
};

// The toneless prefix test of a partial-prefix match, by the family of the key it was found
// under: toneless typed text must begin the reading's toneless face.
bool passes_toneless_prefix(std::string_view key_text, std::string_view roman, TpsFaces& faces,
                            PojDisplay& poj) {
  using phonetics::key_family::toneless_face;
  const auto parsed = text::reading_key(key_text);
  if (!parsed) return true;
  const auto [family, rest] = *parsed;
  if (family == KeyFamily::Tps) {
    return text::has_tps_tone_mark(rest) ||
           text::tps_face_begins_with(faces.get(roman, false).face, rest);
  }
  if (text::has_ascii_digit(rest)) return true;
  const std::string face = family == KeyFamily::Poj
                               ? phonetics::key_family::poj_toneless_face_of_display(poj.get(roman))
                               : toneless_face(family, roman);
  return toneless_match::starts_with_face_or_nasal_oo_alias(face, rest);
}

}  // namespace

namespace {

std::optional<BestCandidate> best_of_span(const SpanKey& span_key, RestrictedOffsets barriers,
                                          const TonePin& pin, const MatchedUserWords& matched,
                                          const ContinuousFetchCtx& ctx,
                                          std::vector<std::string>* displays) {
  std::vector<RawCandidate> candidates;
  const std::uint16_t best_order_key =
      exact_candidates_for_key(span_key, barriers, pin, ctx, candidates);
  const Placement placement{span_key.span_start, span_key.span_end, CandidateKind::Exact};
  const Usage usage = ctx.usage();
  make_room(candidates, matched.custom.size() + matched.learned.size());
  for (const CustomEntry* entry : matched.custom) {
    candidates.push_back(
        candidate::custom_entry_to_candidate(*entry, placement, usage, ctx.input_mode));
  }
  for (const LearnedEntry* phrase : matched.learned) {
    candidates.push_back(candidate::learned_entry_to_candidate(*phrase, placement, usage));
  }
  if (displays != nullptr) {
    // Every candidate was ranked by the rows of its displayed word, the ones dropped as
    // duplicates too.
    make_room(*displays, candidates.size());
    for (const RawCandidate& c : candidates) displays->push_back(c.display_text);
  }
  if (!matched.custom.empty()) candidate::dedupe_by_roman_hanji_span(candidates);
  if (candidates.empty()) return std::nullopt;

  const std::uint32_t span_end = span_key.span_end;
  const auto every = [](const RawCandidate&) { return true; };
  std::size_t best = smallest(candidates, span_end, &CandidateSortKey::without_context, every);
  if (!ctx.context_ranks.by_display.empty()) {
    // The context may reorder words of the edge's length, never change the length.
    const std::uint8_t syllables = candidates[best].syllable_count;
    best = smallest(
        candidates, span_end,
        [](const auto& facts, std::uint32_t end, std::uint32_t i) {
          return CandidateSortKey(facts, end, i);
        },
        [&](const RawCandidate& c) { return c.syllable_count == syllables; });
  }
  return BestCandidate{std::move(candidates[best]), best_order_key};
}

}  // namespace

std::optional<BestCandidate> best_candidate_for_key_with_barriers(const SpanKey& span_key,
                                                                  RestrictedOffsets barriers,
                                                                  const TonePin& pin,
                                                                  const MatchedUserWords& matched,
                                                                  const ContinuousFetchCtx& ctx) {
  return best_of_span(span_key, barriers, pin, matched, ctx, nullptr);
}

std::optional<BestCandidate> best_candidate_for_key_with_barriers(
    const SpanKey& span_key, RestrictedOffsets barriers, const TonePin& pin,
    const MatchedUserWords& matched, const ContinuousFetchCtx& ctx,
    std::vector<std::string>& displays) {
  return best_of_span(span_key, barriers, pin, matched, ctx, &displays);
}

std::vector<RawCandidate> fetch_candidates_for_keys_with_barriers(
    std::span<const SpanKey> keys, std::span<const std::vector<std::size_t>> barriers,
    std::span<const TonePin> pins, std::uint32_t target_end, const ContinuousFetchCtx& ctx) {
  if (keys.empty() && ctx.custom_entries.empty()) return {};
  const TonePin free_pin;
  std::vector<RawCandidate> candidates;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const RestrictedOffsets key_barriers =
        i < barriers.size() ? RestrictedOffsets(barriers[i]) : RestrictedOffsets();
    const TonePin& pin = i < pins.size() ? pins[i] : free_pin;
    exact_candidates_for_key(keys[i], key_barriers, pin, ctx, candidates);
  }
  const std::optional<std::string_view> query =
      ctx.custom_query_key ? std::optional<std::string_view>(*ctx.custom_query_key) : std::nullopt;
  return candidate::merge_custom_dedupe_sort(std::move(candidates), ctx, target_end, query,
                                             CandidateKind::Exact);
}

std::vector<RawCandidate> fetch_abbrev_candidates(std::string_view abbrev_key,
                                                  std::uint32_t target_end,
                                                  const ContinuousFetchCtx& ctx,
                                                  std::optional<std::size_t> limit) {
  const std::vector<std::uint32_t> ids = ctx.prefix_index.lookup_exact(abbrev_key);
  std::vector<Match> matches;
  matches.reserve(ids.size());
  for (const std::uint32_t id : ids) {
    if (auto found = filtered_record(ctx, id)) matches.push_back({found->first, found->second});
  }
  std::vector<RawCandidate> custom;
  if (const auto split = phonetics::key_family::split_abbrev_family_key(abbrev_key)) {
    const auto [family, initials] = *split;
    for (const CustomEntry& entry : ctx.custom_entries) {
      const bool has_initials = phonetics::custom_search::has_custom_search_key(
          entry.roman, family, phonetics::custom_search::kFormAbbrev, initials);
      if (!has_initials || !ctx.tone_pin.admits_custom(entry.roman, ctx.input_mode)) continue;
      custom.push_back(candidate::custom_entry_to_candidate(
          entry, {0, target_end, CandidateKind::Abbreviation}, ctx.usage(), ctx.input_mode));
    }
  }
  std::vector<RawCandidate> candidates;
  candidates.reserve(matches.size() + custom.size());
  if (custom.empty()) {
    // Dictionary words alone: order them while they are still small, then build each
    // candidate of the head in its place. Short initials can bring hundreds of words.
    dedupe_matches(matches);
    const auto facts = match_facts(matches, {0, target_end, CandidateKind::Abbreviation}, ctx);
    std::vector<CandidateSortKey> keys = sort_keys_of(facts, target_end);
    const std::size_t head = std::min(keys.size(), limit.value_or(keys.size()));
    ranking::sort_key::detail::sort_first_keys(keys, head);
    for (std::size_t i = 0; i < head; ++i) {
      const std::uint32_t at = keys[i].position;
      candidates.push_back(candidate::record_to_candidate(matches[at].record, facts[at]));
    }
    return candidates;
  }
  const Placement placement{0, target_end, CandidateKind::Abbreviation};
  if (limit) {
    // As for partial prefixes: each custom word puts out at most two dictionary words.
    mark_for_ranking(matches);
    keep_best_matches(matches, *limit + 2 * custom.size(), placement, target_end, ctx);
  }
  for (const Match& m : matches) candidates.push_back(to_candidate(m, placement, ctx));
  for (RawCandidate& c : custom) candidates.push_back(std::move(c));
  candidate::dedupe_by_roman_hanji_span(candidates);
  candidates = ranking::sort_key::sort_by_candidate_key(std::move(candidates),
                                                        &RawCandidate::rank_facts, target_end);
  if (limit && candidates.size() > *limit) candidates.resize(*limit);
  return candidates;
}

namespace {

// The partial-prefix list, all of it or its first `limit`.
std::vector<RawCandidate> partial_prefix_candidates(const SpanKey& span_key,
                                                    std::uint32_t target_end,
                                                    const ContinuousFetchCtx& ctx,
                                                    std::optional<std::size_t> limit) {
  const std::string_view key = span_key.key;
  if (key.empty() && ctx.custom_entries.empty()) return {};

  const std::size_t colon = key.find(':');
  const std::string_view family_prefix =
      colon == std::string_view::npos ? std::string_view() : key.substr(0, colon + 1);
  const std::size_t typed_len =
      colon == std::string_view::npos ? key.size() : key.size() - colon - 1;

  TpsFaces tps_faces;
  PojDisplay poj_display;
  // The reading goes on for at least one more whole syllable after the typed text. Readings of
  // other namespaces never do.
  const std::optional<KeyFamily> family = phonetics::key_family::from_prefix(family_prefix);
  const auto runs_past = [&](std::string_view key_text, std::string_view roman) {
    if (!family || !key_text.starts_with(family_prefix)) return false;
    const std::string_view typed = key_text.substr(family_prefix.size());
    switch (*family) {
      case KeyFamily::Tps: {
        // As SyllableReach::syllable_ends, with each face derived once.
        const auto& fe = tps_faces.get(roman, text::has_tps_tone_mark(typed));
        return text::tps_face_begins_with(fe.face, typed) && fe.ends.size() >= 2 &&
               fe.ends[fe.ends.size() - 2] >= typed_len;
      }
      case KeyFamily::Poj:
        // The display form is shared with the toneless test.
        return SyllableReach::runs_past(typed, poj_display.get(roman), true);
      case KeyFamily::Tl:
        break;
    }
    return SyllableReach::runs_past(typed, roman, false);
  };
  std::vector<Match> own;
  // A copy: the best are cut from it below.
  std::vector<Match> matches = remembered(ctx, 'P', key, {}, ctx.tone_pin, own, [&] {
    std::vector<Match> found = matching_records(
        key, ctx,
        [&] {
          return ctx.prefix_index.lookup_prefix_shortest_first_tps_readings(key,
                                                                            kPartialPrefixKeyLimit);
        },
        [&] { return ctx.prefix_index.lookup_prefix_shortest_first(key, kPartialPrefixKeyLimit); },
        // Most readings of a short prefix run past it: that test goes first.
        [&](std::string_view key_text, std::string_view roman) {
          return !runs_past(key_text, roman) &&
                 passes_toneless_prefix(key_text, roman, tps_faces, poj_display) &&
                 ctx.tone_pin.admits(key_text, roman);
        });
    mark_for_ranking(found);
    return found;
  });
  const Placement placement{span_key.span_start, span_key.span_end, CandidateKind::PartialPrefix};
  if (limit) {
    // Each custom entry can put out at most two dictionary words as their duplicate: one by
    // roman text and one by canonical reading. Learned phrases never win over a dictionary word.
    keep_best_matches(matches, *limit + 2 * ctx.custom_entries.size(), placement, target_end, ctx);
  }
  std::vector<RawCandidate> candidates;
  candidates.reserve(matches.size());
  for (const Match& m : matches) candidates.push_back(to_candidate(m, placement, ctx));
  const std::optional<std::string_view> query =
      key.empty() ? std::nullopt : std::optional<std::string_view>(key);
  candidates = candidate::merge_custom_dedupe_sort(std::move(candidates), ctx, target_end, query,
                                                   CandidateKind::PartialPrefix);
  if (limit && candidates.size() > *limit) {
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(*limit), candidates.end());
  }
  return candidates;
}

}  // namespace

std::vector<RawCandidate> fetch_partial_prefix_candidates_unbounded(const SpanKey& span_key,
                                                                    std::uint32_t target_end,
                                                                    const ContinuousFetchCtx& ctx) {
  return partial_prefix_candidates(span_key, target_end, ctx, std::nullopt);
}

std::vector<RawCandidate> fetch_partial_prefix_candidates(const SpanKey& span_key,
                                                          std::uint32_t target_end,
                                                          const ContinuousFetchCtx& ctx,
                                                          std::size_t limit) {
  return partial_prefix_candidates(span_key, target_end, ctx, limit);
}

std::vector<std::string> homophone_words_for_key(std::string_view key,
                                                 RestrictedOffsets restricted_offsets,
                                                 const TonePin& pin, std::uint32_t span_start,
                                                 std::uint32_t span_end,
                                                 const ContinuousFetchCtx& ctx) {
  std::vector<RawCandidate> candidates;
  exact_candidates_for_key({key, span_start, span_end}, restricted_offsets, pin, ctx, candidates);
  std::vector<std::string> words;
  words.reserve(candidates.size());
  for (RawCandidate& c : candidates) words.push_back(std::move(c.display_text));
  return words;
}

bool compound_hanji_exists(std::string_view hanji, std::uint8_t syllable_count,
                           const prefix_index::PrefixIndex& prefix_index,
                           const dictionary_reader::DictionaryReader& dictionary) {
  if (syllable_count < 2) return false;
  std::string key(phonetics::key_family::kHanziPrefix);
  key += hanji;
  for (const std::uint32_t id : prefix_index.lookup_exact(key)) {
    const std::optional<RecordView> record = dictionary.view(id);
    if (record && record->syllable_count == syllable_count && record->hanji == hanji) return true;
  }
  return false;
}

}  // namespace hoana::lexicon::continuous
