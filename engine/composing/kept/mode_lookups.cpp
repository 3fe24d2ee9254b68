#include "engine/composing/kept/mode_lookups.h"

#include <algorithm>

#include "engine/composing/kept/filed_texts.h"
#include "engine/composing/kept/user_rows_key.h"
#include "engine/text/caches.h"

namespace hoana::composing::kept {

namespace {

using lexicon::continuous::ContinuousFetchCtx;
using shadow::InputMode;

// Lookups kept past this many spans are started again.
constexpr std::size_t kMostKeptLookups = 8192;
// Lists are kept for texts of at most this many bytes: a word's first keys, whose completions
// and abbreviations rank hundreds of words, and which every word typed asks for again.
constexpr std::size_t kMostKeptListBytes = 6;
// Kept lists past this many are started again.
constexpr std::size_t kMostKeptLists = 128;
// Walks of longer texts than this start from the walk of rows with other user words: a shorter
// text's lattice costs less to walk again than its user words cost to file.
constexpr std::size_t kLeastWordsSeedBytes = 12;

// The dictionary's words of one installed set and mask.
struct DictionaryReads {
  std::optional<std::uint64_t> install_serial;
  std::uint32_t mask = 0;
  lexicon::continuous::ReadMemo reads;
};

ModeLookups& mode_lookups(std::uint64_t install_serial, InputMode mode, std::uint32_t mask) {
  thread_local std::array<ModeLookups, 4> by_mode;
  ModeLookups& kept = by_mode[static_cast<std::size_t>(mode) % by_mode.size()];
  const bool full =
      std::any_of(kept.with_rows.begin(), kept.with_rows.end(),
                  [](const RankingReads& r) { return r.best.size() > kMostKeptLookups; });
  if (!text::caches_on() || kept.install_serial != install_serial || kept.mask != mask ||
      kept.counts.size() > kMostKeptLookups || kept.without_rows.best.size() > kMostKeptLookups ||
      full || kept.edges.size() > kMostKeptLookups) {
    kept.counts.clear();
    kept.edges.clear();
    kept.keys.reset();
    kept.whole_key.reset();
    kept.walks = {};
    kept.clear_rankings();
    kept.install_serial = install_serial;
    kept.mask = mask;
  } else if (kept.reached.full()) {
    kept.clear_with_rows();
  }
  return kept;
}

// Everything a list reads besides the installed set, the mode, the source mask (its kept
// lookups' keys) and the user's rows (its kept ranking's).
std::string list_key(const continuous::AssemblyInput& in) {
  std::string key(in.text);
  key += '\0';
  key += std::to_string(in.raw_length);
  key += in.nailed_prefix ? 'n' : '-';
  key += in.force_lowercase_nasal_marker ? 'l' : '-';
  if (in.joiner) {
    key += 'j';
    key += *in.joiner;
  }
  return key;
}

// The walk's lookup of a span's best word with the user's rows: kept for every set of rows by
// what the rows hold for the span's words, or, when that reads the clock, for this set of rows
// (ranking's) alone.
continuous::BestCandidateLookup best_with_rows(const continuous::AssemblyInput& in,
                                               const ContinuousFetchCtx& ctx, ReachedBests& reached,
                                               RankingReads& ranking, const RowWords& row_words) {
  return [&, text_key = std::string()](const lexicon::continuous::SpanKey& query,
                                       const shadow::SpanKey& key,
                                       const lexicon::continuous::MatchedUserWords& matched) mutable
         -> const lexicon::continuous::BestCandidate* {
    put_best_key(key, query.span_start, query.span_end, text_key);
    put_matched_words(text_key, matched);
    const std::size_t span_key_size = text_key.size();
    std::optional<std::optional<lexicon::continuous::BestCandidate>> fresh;
    auto words = reached.words.find(text_key);
    if (words == reached.words.end()) {
      std::vector<std::string> displays;
      fresh.emplace(lexicon::continuous::best_candidate_for_key_with_barriers(
          query, key.key_boundaries, key.tone_pin, matched, ctx, displays));
      words = reached.words.emplace(text_key, SpanWords(std::move(displays))).first;
    }
    const bool clocked =
        put_reaching_rows(text_key, words->second, in.frequency, in.context, row_words);
    // The ranking's rows are all of this query's: the span's key alone tells its best word.
    if (clocked) text_key.resize(span_key_size);
    auto& best = clocked ? ranking.best : reached.best;
    auto hit = best.find(text_key);
    if (hit == best.end()) {
      if (!fresh) {
        fresh.emplace(lexicon::continuous::best_candidate_for_key_with_barriers(
            query, key.key_boundaries, key.tone_pin, matched, ctx));
      }
      hit = best.emplace(text_key, std::move(*fresh)).first;
      if (!clocked && hit->second) reached.words_of[&*hit->second] = &words->second;
    }
    return hit->second ? &*hit->second : nullptr;
  };
}

// Starts ranking's walk from seed's, whose rows are in's without their usage rows: its reads
// stand where no word of the best word's span has a usage row. Its best words read no clock,
// so all lie in the shared best words.
void seed_walk(const continuous::AssemblyInput& in, const ReachedBests& reached,
               const RowWords& row_words, const LastWalk& seed, RankingReads& ranking) {
  ranking.walk.seed(seed, [&](const EdgeRead& read, const continuous::EdgeRef&) {
    if (read.best == nullptr) return false;  // no word: no row reaches the span
    const auto words = reached.words_of.find(read.best);
    if (words == reached.words_of.end()) return true;
    const SpanWords& span = *words->second;
    for (std::size_t i = 0; i < span.words().size(); ++i) {
      if (row_words.may_hold(span.hashes()[i]) &&
          in.frequency.by_display.find(span.words()[i]) != in.frequency.by_display.end()) {
        return true;
      }
    }
    return false;
  });
}

// Starts ranking's walk from seed's, whose rows are in's but for their user words: its reads
// stand on every edge under whose lookup text both sets file the same words.
void seed_walk_words(const continuous::AssemblyInput& in, const WalkSeed& seed,
                     RankingReads& ranking) {
  const ChangedTexts& changed = *seed.changed;
  const std::string_view prefix = shadow::namespace_prefix(in.mode);
  std::string text;
  ranking.walk.seed(*seed.walk, [&](const EdgeRead&, const continuous::EdgeRef& ref) {
    if (ref.lookup == nullptr || !changed.may_hold(prefix.size() + ref.lookup->toneless.size())) {
      return false;
    }
    text.assign(prefix);
    text += ref.lookup->toneless;
    return changed.holds(text);
  });
}

}  // namespace

void RankingReads::clear() {
  best.clear();
  lists.clear();
  walk.forget();
}

bool ReachedBests::full() const {
  return words.size() > kMostKeptLookups || best.size() > kMostKeptLookups;
}

void ReachedBests::clear() {
  words.clear();
  best.clear();
  words_of.clear();
}

void ModeLookups::clear_with_rows() {
  reached.clear();
  for (std::size_t i = 0; i < with_rows.size(); ++i) {
    with_rows[i].clear();
    rows_keys[i].clear();
    rest_keys[i].clear();
    with_usage[i] = false;
    frames[i].clear();
    filed[i].clear();
    with_filed[i] = false;
  }
  words_seed.forget();
  words_changed.reset();
}

void ModeLookups::clear_rankings() {
  without_rows.clear();
  lists_with_rows.clear();
  clear_with_rows();
}

RankingReads& ModeLookups::for_rows(SlotRows rows, WalkSeed& seed) {
  seed = {};
  std::size_t slot = 0;
  while (slot < with_rows.size() && rows_keys[slot] != rows.rows_key) ++slot;
  if (slot == with_rows.size()) {
    slot = 1 - last_used;
    const std::size_t other = 1 - slot;
    // A slot of rows without usage rows that differ from these in user words alone.
    const auto alike = [&](std::size_t s) {
      return !rows_keys[s].empty() && !with_usage[s] && with_filed[s] && frames[s] == rows.frame &&
             with_rows[s].walk.kept();
    };
    if (rows.usage) {
      if (!with_usage[other] && rest_keys[other] == rows.rest_key && with_rows[other].walk.kept()) {
        seed.walk = &with_rows[other].walk;
      }
      filed[slot].clear();
    } else if (!rows.words_seed) {
      filed[slot].clear();
    } else {
      FiledWords now = filed_words(rows.custom, rows.learned, rows.mode);
      if (alike(other)) {
        words_changed.emplace(filed[other], now);
        seed = {&with_rows[other].walk, &*words_changed};
      } else if (alike(slot)) {
        // The slot about to start again holds the walk: kept aside for the new one.
        words_seed = std::move(with_rows[slot].walk);
        words_changed.emplace(filed[slot], now);
        seed = {&words_seed, &*words_changed};
      }
      filed[slot] = std::move(now);
    }
    with_rows[slot].clear();
    rows_keys[slot] = std::move(rows.rows_key);
    rest_keys[slot] = std::move(rows.rest_key);
    frames[slot] = std::move(rows.frame);
    with_usage[slot] = rows.usage;
    with_filed[slot] = !rows.usage && rows.words_seed;
  }
  last_used = slot;
  return with_rows[slot];
}

std::vector<RawCandidate> kept_list(const continuous::AssemblyInput& in,
                                    std::uint64_t install_serial, const AssembleList& assemble,
                                    const WalkList& walk) {
  ModeLookups& kept = mode_lookups(install_serial, in.mode, in.enabled_sources);
  if (continuous::without_user_rows(in)) {
    RankingReads& ranking = kept.without_rows;
    if (in.text.size() > kMostKeptListBytes) return assemble({kept, ranking});
    const std::string key = list_key(in);
    if (const auto hit = ranking.lists.find(key); hit != ranking.lists.end()) return hit->second;
    std::vector<RawCandidate> list = assemble({kept, ranking});
    if (ranking.lists.size() >= kMostKeptLists) ranking.lists.clear();
    ranking.lists.emplace(key, list);
    return list;
  }
  std::string rest_key = user_rows_key_without_usage(in, kept.context_key);
  const bool short_text = in.text.size() <= kMostKeptListBytes;
  UsageRows usage_rows = user_rows_usage(in, short_text);
  const bool usage = !in.frequency.by_display.empty();
  SlotRows slot_rows{.rows_key = with_clock(in, usage_rows.key) + rest_key,
                     .rest_key = rest_key,
                     .frame = user_rows_frame(in, kept.context_key),
                     .usage = usage,
                     .custom = in.custom,
                     .learned = in.learned,
                     .mode = in.mode,
                     .words_seed = in.text.size() > kLeastWordsSeedBytes};
  WalkSeed seed;
  if (!short_text) {
    RankingReads& ranking = kept.for_rows(std::move(slot_rows), seed);
    return assemble({kept, ranking, &seed});
  }
  // A short text's list with rows is kept under the rows' whole key, whatever came between: a
  // word's first keys come back with the same rows (the same context word and custom words).
  // The clock is not in it: a word's first keys come back later, its rows unchanged.
  std::string key = std::to_string(usage_rows.key.size() + rest_key.size());
  key += ':';
  key += usage_rows.key;
  key += rest_key;
  key += list_key(in);
  auto hit = kept.lists_with_rows.find(key);
  if (hit != kept.lists_with_rows.end() && (!usage || hit->second.now_ms == in.now_ms)) {
    return hit->second.list;
  }
  RankingReads& ranking = kept.for_rows(std::move(slot_rows), seed);
  if (hit != kept.lists_with_rows.end()) {
    const ClockedList& was = hit->second;
    if (was.order.same_order(usage_rows.order) && walk({kept, ranking, &seed}) == was.walked) {
      std::vector<RawCandidate> list = was.list;
      bool boosts = true;
      for (RawCandidate& c : list) {
        const std::optional<double> now = was.order.boost_at(c.frequency_boost, usage_rows.order);
        boosts = boosts && now.has_value();
        if (now) c.frequency_boost = *now;
      }
      if (boosts) return list;
    }
  }
  ClockedList made;
  made.now_ms = in.now_ms;
  made.order = std::move(usage_rows.order);
  made.list = assemble({kept, ranking, &seed, &made.walked});
  if (hit == kept.lists_with_rows.end()) {
    if (kept.lists_with_rows.size() >= kMostKeptLists) kept.lists_with_rows.clear();
    hit = kept.lists_with_rows.emplace(std::move(key), ClockedList{}).first;
  }
  hit->second = std::move(made);
  return hit->second.list;
}

lexicon::continuous::ReadMemo& dictionary_reads(std::uint64_t install_serial, std::uint32_t mask) {
  thread_local DictionaryReads kept;
  if (!text::caches_on() || kept.install_serial != install_serial || kept.mask != mask) {
    kept.reads.clear();
    kept.install_serial = install_serial;
    kept.mask = mask;
  }
  return kept.reads;
}

const shadow::ContinuousKeys& continuous_keys(ModeLookups& mode, std::string_view text,
                                              const shadow::SyllableInventory& inventory,
                                              InputMode input_mode) {
  if (!mode.keys || mode.keys_text != text) {
    // The walk's kept edges hold the keys of the spans that start the text, made the same way.
    const shadow::KeptSpanKey kept_key = [&, context = std::string()](
                                             const shadow::ShadowLattice& lattice,
                                             std::size_t end) mutable -> const shadow::SpanKey* {
      const continuous::EdgeRef ref = edge_ref(lattice, 0, end, input_mode, mode.edges, context);
      return ref.lookup != nullptr ? &ref.lookup->key : nullptr;
    };
    mode.keys = shadow::build_continuous_keys(text, inventory, input_mode, kept_key, &mode.walks);
    mode.keys_text = text;
  }
  return *mode.keys;
}

const std::optional<shadow::SpanKey>& whole_text_key(ModeLookups& mode, std::string_view text,
                                                     InputMode input_mode) {
  if (!mode.whole_key || mode.whole_text != text) {
    mode.whole_key = shadow::whole_buffer_span_key(text, input_mode, nullptr);
    mode.whole_text = text;
  }
  return *mode.whole_key;
}

std::optional<lattice::walker::BestPath> walk_kept(const continuous::AssemblyInput& in,
                                                   const shadow::ShadowLattice& lattice,
                                                   const shadow::SyllableInventory& inventory,
                                                   const ContinuousFetchCtx& ctx,
                                                   const ListLookups& lookups) {
  RankingReads& ranking = lookups.ranking;
  std::optional<RowWords> row_words;
  continuous::BestCandidateLookup best;
  if (continuous::without_user_rows(in)) {
    best = best_words_lookup(ranking.best, ctx);
  } else {
    row_words.emplace(in.frequency, in.context);
    best = best_with_rows(in, ctx, lookups.mode.reached, ranking, *row_words);
    const WalkSeed* seed = lookups.seed;
    if (seed != nullptr && seed->walk != nullptr && !ranking.walk.kept()) {
      if (seed->changed != nullptr) {
        seed_walk_words(in, *seed, ranking);
      } else {
        seed_walk(in, lookups.mode.reached, *row_words, *seed->walk, ranking);
      }
    }
  }
  std::vector<EdgeRead> reads;
  const continuous::EdgeLookups edges =
      ranking.walk.edge_lookups(lattice, in.mode, lookups.mode.edges, reads);
  std::optional<lattice::walker::BestPath> path = continuous::walk_buffer(
      lattice, inventory, ctx,
      {.best = &best, .edges = &edges, .unknown_counts = &lookups.mode.counts, .reads = &reads},
      in.span_words);
  ranking.walk.keep(lattice, edges, std::move(reads));
  return path;
}

}  // namespace hoana::composing::kept
