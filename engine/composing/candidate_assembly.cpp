// The candidate list of continuous input, assembled under the lexicon's read lock.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "engine/composing/candidates.h"
#include "engine/composing/continuous.h"
#include "engine/composing/kept_walk.h"
#include "engine/composing/lexicon_read.h"
#include "engine/composing/lookup_cache.h"
#include "engine/composing/reached_rows.h"
#include "engine/composing/user_rows_key.h"
#include "engine/lexicon/continuous/candidate.h"
#include "engine/lexicon/continuous/read_memo.h"
#include "engine/lexicon/handle.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/ranking/sort_key.h"
#include "engine/text/text_map.h"
#include "engine/text/utf8.h"

namespace hoana::composing::continuous {

namespace {

namespace unicode = phonetics::unicode;
using lexicon::continuous::ContinuousFetchCtx;
using ranking::sort_key::CandidateKind;
using shadow::InputMode;

// Extra sources add at most this many candidates each.
constexpr std::size_t kExtraLimit = 30;
// Lookups kept past this many spans are started again.
constexpr std::size_t kMostKeptLookups = 8192;
// Lists are kept for texts of at most this many bytes: a word's first keys, whose completions
// and abbreviations rank hundreds of words, and which every word typed asks for again.
constexpr std::size_t kMostKeptListBytes = 6;
// Kept lists past this many are started again.
constexpr std::size_t kMostKeptLists = 128;

// What ranking with one set of user rows (or none) read: each span's best word (with rows, only
// those that read the clock), whole lists of short texts by everything else the list reads
// (without rows only), and the last walk, which points into best and into the shared best words.
struct KeptRanking {
  text::TextMap<std::optional<lexicon::continuous::BestCandidate>> best;
  text::TextMap<std::vector<RawCandidate>> lists;
  KeptWalk walk;

  void clear() {
    best.clear();
    lists.clear();
    walk.forget();
  }
};

// Best words ranked with user rows, for every set of rows alike: by the span's key, the user
// words matched to it and what the rows hold for its words (see reached_rows.h), so that a new
// set of rows ranks again only the spans that its changes reach. Best words that read the clock
// are kept with their set of rows instead, whose key holds the clock.
struct ReachedBests {
  // The displayed words of each span's candidates, by the span's key and matched words.
  text::TextMap<SpanWords> words;
  text::TextMap<std::optional<lexicon::continuous::BestCandidate>> best;
  // The words each of those best words was ranked by, so that a walk kept for other rows can
  // tell which of its reads the rows told apart reach.
  std::unordered_map<const lexicon::continuous::BestCandidate*, const SpanWords*> words_of;

  bool full() const { return words.size() > kMostKeptLookups || best.size() > kMostKeptLookups; }
  void clear() {
    words.clear();
    best.clear();
    words_of.clear();
  }
};

// What the walk looked up, kept per thread and input mode across queries so that a key looks
// up again only the spans it changed. An unknown span's syllable count depends only on its
// text and separators, the inventory and the mode; a span's best word also on the source mask,
// and on the user's rows that reach it, so best words with rows are kept by what those rows
// hold; walks and lists, which read all the rows, are kept apart for each set of rows, with the
// rows' whole content as its key. Answers equal a fresh lookup's.
struct KeptLookups {
  std::optional<std::uint64_t> install_serial;
  std::uint32_t mask = 0;
  UnknownCounts counts;
  EdgeKeys edges;
  KeptRanking without_rows;
  ReachedBests reached;
  // Lists of short texts ranked with rows, by the rows' whole key and everything else they read.
  text::TextMap<std::vector<RawCandidate>> lists_with_rows;
  // The keys of the last text keyed: a key's two passes, with and without the usage rows of its
  // list, key the same text, and its keys read nothing else while the set and mode stay.
  std::string keys_text;
  std::optional<shadow::ContinuousKeys> keys;
  // The syllable walks of the last lattice: the next key's text begins the same.
  shadow::KeptWalks walks;
  // Two sets of rows: a key's first pass, whose rows often stay while a word is typed, and its
  // second, whose usage rows change with the list.
  std::array<KeptRanking, 2> with_rows;
  // Empty while nothing is kept: a rows key is never empty.
  std::array<std::string, 2> rows_keys;
  // Each slot's rows key without its usage rows, and whether it has usage rows.
  std::array<std::string, 2> rest_keys;
  std::array<bool, 2> with_usage{};
  std::size_t last_used = 0;

  // The rankings with rows, whose walks point into the shared best words.
  void clear_with_rows() {
    reached.clear();
    for (std::size_t i = 0; i < with_rows.size(); ++i) {
      with_rows[i].clear();
      rows_keys[i].clear();
      rest_keys[i].clear();
      with_usage[i] = false;
    }
  }

  void clear_rankings() {
    without_rows.clear();
    lists_with_rows.clear();
    clear_with_rows();
  }

  // The ranking kept for these rows, or the less recently used one started again for them.
  // A ranking started again whose rows add usage rows to the other slot's, which has none (a
  // key's second pass), gets that slot's walk to start from in `seed`.
  KeptRanking& for_rows(std::string rows_key, std::string rest_key, bool usage,
                        const KeptWalk*& seed) {
    seed = nullptr;
    std::size_t slot = 0;
    while (slot < with_rows.size() && rows_keys[slot] != rows_key) ++slot;
    if (slot == with_rows.size()) {
      slot = 1 - last_used;
      with_rows[slot].clear();
      rows_keys[slot] = std::move(rows_key);
      const std::size_t other = 1 - slot;
      if (usage && !with_usage[other] && rest_keys[other] == rest_key &&
          with_rows[other].walk.kept()) {
        seed = &with_rows[other].walk;
      }
      rest_keys[slot] = std::move(rest_key);
      with_usage[slot] = usage;
    }
    last_used = slot;
    return with_rows[slot];
  }
};

// The dictionary's words, kept with or without user rows (only their ranking reads those) and
// in every mode (their lookup texts carry the mode's namespace).
struct KeptReads {
  std::optional<std::uint64_t> install_serial;
  std::uint32_t mask = 0;
  lexicon::continuous::ReadMemo reads;
};

KeptLookups& kept_lookups(std::uint64_t install_serial, InputMode mode, std::uint32_t mask) {
  thread_local std::array<KeptLookups, 4> by_mode;
  KeptLookups& kept = by_mode[static_cast<std::size_t>(mode) % by_mode.size()];
  const bool full =
      std::any_of(kept.with_rows.begin(), kept.with_rows.end(),
                  [](const KeptRanking& r) { return r.best.size() > kMostKeptLookups; });
  if (kept.install_serial != install_serial || kept.mask != mask ||
      kept.counts.size() > kMostKeptLookups || kept.without_rows.best.size() > kMostKeptLookups ||
      full || kept.edges.size() > kMostKeptLookups) {
    kept.counts.clear();
    kept.edges.clear();
    kept.keys.reset();
    kept.walks = {};
    kept.clear_rankings();
    kept.install_serial = install_serial;
    kept.mask = mask;
  } else if (kept.reached.full()) {
    kept.clear_with_rows();
  }
  return kept;
}

lexicon::continuous::ReadMemo& kept_reads(std::uint64_t install_serial, std::uint32_t mask) {
  thread_local KeptReads kept;
  if (kept.install_serial != install_serial || kept.mask != mask) {
    kept.reads.clear();
    kept.install_serial = install_serial;
    kept.mask = mask;
  }
  return kept.reads;
}

bool without_user_rows(const AssemblyInput& in) {
  return in.frequency.by_display.empty() && in.context.by_display.empty() && in.custom.empty() &&
         in.learned.empty();
}

bool on_boundaries(std::string_view text, std::size_t start, std::size_t end) {
  return start <= end && end <= text.size() && text::utf8::is_boundary(text, start) &&
         text::utf8::is_boundary(text, end);
}

std::string raised(std::string_view roman, std::string_view typed, InputMode mode) {
  return phonetics::case_transform::raise_case(roman, raw_segment_letter_case(typed), mode);
}

std::string joined(const std::vector<std::string>& romans) {
  std::string out;
  for (const std::string& roman : romans) {
    if (!out.empty()) out += ' ';
    out += roman;
  }
  return out;
}

// The sentence's romans and syllable count when the walk knew no word of it: the shadow split
// greedily into the longest syllables; none when some position starts no syllable.
std::optional<std::pair<std::vector<std::string>, std::size_t>> greedy_romans(
    const shadow::ShadowLattice& lattice, const shadow::SyllableInventory& inventory,
    InputMode mode) {
  std::string lowered = lattice.shadow;
  syllabifier::lower_ascii(lowered);
  std::vector<std::size_t> separators;
  if (mode == InputMode::Tl || mode == InputMode::Poj) separators = lattice.separators;
  std::vector<std::string> romans;
  for (std::size_t at = 0; at < lowered.size();) {
    const std::vector<std::size_t> ends = syllabifier::valid_span_endings_lowered_with_barriers(
        lowered, at, inventory, mode, 1, separators);
    if (ends.empty()) return std::nullopt;
    romans.push_back(
        shadow::strip_tones_for_mode(std::string_view(lowered).substr(at, ends.back() - at), mode));
    at = ends.back();
  }
  const std::size_t count = romans.size();
  return std::pair{std::move(romans), count};
}

struct Sentence {
  RawCandidate candidate;
  bool custom = false;  // a choice is a custom-dictionary entry
  std::size_t segments = 0;
};

// The walk's lookup of a span's best word with the user's rows: kept for every set of rows by
// what the rows hold for the span's words, or, when that reads the clock, for this set of rows
// (ranking's) alone.
BestCandidateLookup lookup_with_rows(const AssemblyInput& in, const ContinuousFetchCtx& ctx,
                                     ReachedBests& reached, KeptRanking& ranking,
                                     const RowWords& row_words) {
  return [&, text_key = std::string()](const lexicon::continuous::SpanKey& query,
                                       const shadow::SpanKey& key,
                                       const lexicon::continuous::MatchedUserWords& matched) mutable
         -> const lexicon::continuous::BestCandidate* {
    conversion::LookupCache::key_of(key, query.span_start, query.span_end, text_key);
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

std::optional<Sentence> sentence_of(const AssemblyInput& in, const shadow::ShadowLattice& lattice,
                                    const shadow::SyllableInventory& inventory,
                                    const ContinuousFetchCtx& ctx, KeptLookups& kept,
                                    KeptRanking& ranking, const KeptWalk* seed) {
  std::optional<RowWords> row_words;
  BestCandidateLookup lookup;
  if (without_user_rows(in)) {
    lookup = [&, text_key = std::string()](
                 const lexicon::continuous::SpanKey& query, const shadow::SpanKey& key,
                 const lexicon::continuous::MatchedUserWords& matched) mutable
        -> const lexicon::continuous::BestCandidate* {
      conversion::LookupCache::key_of(key, query.span_start, query.span_end, text_key);
      auto hit = ranking.best.find(text_key);
      if (hit == ranking.best.end()) {
        hit = ranking.best
                  .emplace(text_key, lexicon::continuous::best_candidate_for_key_with_barriers(
                                         query, key.key_boundaries, key.tone_pin, matched, ctx))
                  .first;
      }
      return hit->second ? &*hit->second : nullptr;
    };
  } else {
    row_words.emplace(in.frequency, in.context);
    lookup = lookup_with_rows(in, ctx, kept.reached, ranking, *row_words);
    if (seed != nullptr && !ranking.walk.kept()) {
      // The seed's rows are these without their usage rows: its reads stand where no word of
      // the best word's span has a usage row. Its best words read no clock, so all lie in the
      // shared best words.
      ranking.walk.seed(*seed, [&](const EdgeRead& read) {
        if (read.best == nullptr) return false;  // no word: no row reaches the span
        const auto words = kept.reached.words_of.find(read.best);
        if (words == kept.reached.words_of.end()) return true;
        const SpanWords& span = *words->second;
        for (std::size_t i = 0; i < span.words().size(); ++i) {
          if (row_words->may_hold(span.hashes()[i]) &&
              in.frequency.by_display.find(span.words()[i]) != in.frequency.by_display.end()) {
            return true;
          }
        }
        return false;
      });
    }
  }
  std::vector<EdgeRead> reads;
  const EdgeLookups edges = ranking.walk.edge_lookups(lattice, in.mode, kept.edges, reads);
  const std::optional<lattice::walker::BestPath> path =
      walk_buffer(lattice, inventory, ctx, lookup, nullptr, &edges, &kept.counts, &reads);
  ranking.walk.keep(lattice, edges, std::move(reads));
  if (!path) return std::nullopt;
  Sentence out;
  RawCandidate& c = out.candidate;
  std::vector<std::string> romans;
  std::size_t syllables = 0;
  const bool found = std::any_of(path->choices.begin(), path->choices.end(),
                                 [](const auto& choice) { return choice.found != 0; });
  if (found) {
    bool every_hanji = true;
    std::string hanji;
    for (std::size_t i = 0; i < path->choices.size(); ++i) {
      const lattice::walker::EdgeChoice& choice = path->choices[i];
      const std::size_t start = lattice.raw_offsets[path->spans[i].first];
      const std::size_t end = lattice.raw_offsets[path->spans[i].second];
      romans.push_back(on_boundaries(in.text, start, end)
                           ? raised(choice.roman, in.text.substr(start, end - start), in.mode)
                           : choice.roman);
      syllables += choice.syllable_count;
      if (choice.hanji) {
        hanji += *choice.hanji;
      } else {
        every_hanji = false;
      }
      out.custom = out.custom || choice.is_custom;
    }
    if (every_hanji) c.hanji = std::move(hanji);
    out.segments = path->choices.size();
  } else {
    auto greedy = greedy_romans(lattice, inventory, in.mode);
    if (!greedy) return std::nullopt;
    romans = std::move(greedy->first);
    syllables = greedy->second;
    out.segments = romans.size();
  }
  c.roman = joined(romans);
  c.canonical_tl = phonetics::api::canonical_tl_form(c.roman, in.mode);
  c.display_text = c.hanji ? *c.hanji : c.canonical_tl;
  c.is_custom = out.custom;
  c.span_start = 0;
  c.span_end = in.raw_length;
  c.order_key = lexicon::continuous::candidate::kUserOrderKey;
  c.context_rank = ranking::context::kNeutralRank;
  c.syllable_count = static_cast<std::uint8_t>(std::min<std::size_t>(syllables, 255));
  c.frequency_boost = lexicon::continuous::candidate::frequency_boost(
      in.frequency.get(c.hanji ? *c.hanji : c.canonical_tl, c.canonical_tl),
      static_cast<std::int64_t>(in.now_ms));
  return out;
}

// Puts the sentence first, in place of the dictionary's own reading of the whole buffer when
// that differs only in separators; returns the pinned count.
std::size_t place_sentence(std::vector<RawCandidate>& list, Sentence sentence,
                           std::uint32_t raw_length) {
  RawCandidate s = std::move(sentence.candidate);
  const auto whole = [&](const RawCandidate& c) {
    return c.kind == CandidateKind::Exact && c.span_start == 0 && c.span_end == raw_length &&
           c.hanji == s.hanji;
  };
  const bool same = std::any_of(list.begin(), list.end(), [&](const RawCandidate& c) {
    return whole(c) && c.roman == s.roman;
  });
  if (!same && !sentence.custom) {
    const auto lookalike = std::find_if(list.begin(), list.end(), [&](const RawCandidate& c) {
      return whole(c) && roman_reading_eq(c.roman, s.roman);
    });
    if (lookalike != list.end()) {
      s = std::move(*lookalike);
      list.erase(lookalike);
    }
  }
  std::erase_if(list, [&](const RawCandidate& c) {
    return c.hanji.has_value() == s.hanji.has_value() && c.hanji == s.hanji &&
           c.span_start == s.span_start && c.span_end == s.span_end &&
           (c.roman == s.roman || c.canonical_tl == s.canonical_tl);
  });
  list.insert(list.begin(), std::move(s));
  return 1;
}

void append_absent(std::vector<RawCandidate>& list, std::vector<RawCandidate> extra,
                   bool& appended) {
  retain_absent_from(list, extra);
  if (extra.size() > kExtraLimit) extra.resize(kExtraLimit);
  if (extra.empty()) return;
  appended = true;
  std::move(extra.begin(), extra.end(), std::back_inserter(list));
}

bool only_abbreviation_letters(std::string_view text, InputMode mode) {
  if (unicode::code_point_count(text) < 2) return false;
  for (auto item : unicode::code_points(text)) {
    const bool letter = mode == InputMode::Tps ? phonetics::tps::is_phonetic_symbol(item.code_point)
                                               : unicode::is_ascii_letter(item.code_point);
    if (!letter) return false;
  }
  return true;
}

void append_abbreviations(const AssemblyInput& in, const ContinuousFetchCtx& ctx,
                          std::vector<RawCandidate>& list, bool& appended) {
  if (in.mode == InputMode::English || !only_abbreviation_letters(in.text, in.mode)) return;
  const std::optional<std::string> key = phonetics::key_family::abbrev_family_key(
      std::string(shadow::namespace_prefix(in.mode)) + shadow::lookup_form(in.text));
  if (!key) return;
  std::vector<RawCandidate> found =
      lexicon::continuous::fetch_abbrev_candidates(*key, in.raw_length, ctx);
  if (const std::uint8_t letter_case = raw_segment_letter_case(in.text); letter_case != 0) {
    for (RawCandidate& c : found) {
      c.roman = phonetics::case_transform::raise_case(c.roman, letter_case, in.mode);
    }
  }
  append_absent(list, std::move(found), appended);
}

std::vector<RawCandidate> assemble_fresh(const AssemblyInput& in,
                                         const lexicon::handle::EngineState& state,
                                         KeptLookups& kept, KeptRanking& ranking,
                                         const KeptWalk* seed = nullptr) {
  std::optional<shadow::SpanKey> whole;
  if (!in.custom.empty()) whole = shadow::whole_buffer_span_key(in.text, in.mode, nullptr);
  const ContinuousFetchCtx ctx{.custom_query_key = whole ? std::optional(whole->key) : std::nullopt,
                               .tone_pin = whole ? whole->tone_pin : lexicon::continuous::TonePin(),
                               .frequencies = in.frequency,
                               .context_ranks = in.context,
                               .custom_entries = in.custom,
                               .learned_entries = in.learned,
                               .prefix_index = state.prefix_index,
                               .dictionary = state.dictionary,
                               .now_ms = static_cast<std::int64_t>(in.now_ms),
                               .enabled_sources_bitmask = in.enabled_sources,
                               .input_mode = in.mode,
                               .reads = &kept_reads(state.install_serial, in.enabled_sources)};
  std::vector<RawCandidate> list;
  std::size_t pinned = 0;
  bool appended = false;
  const shadow::ContinuousKeys* keys = nullptr;
  if (state.syllables) {
    if (!kept.keys || kept.keys_text != in.text) {
      // The walk's kept edges hold the keys of the spans that start the text, made the same way.
      const shadow::KeptSpanKey kept_key = [&, context = std::string()](
                                               const shadow::ShadowLattice& lattice,
                                               std::size_t end) mutable -> const shadow::SpanKey* {
        const EdgeRef ref = edge_ref(lattice, 0, end, in.mode, kept.edges, context);
        return ref.lookup != nullptr ? &ref.lookup->key : nullptr;
      };
      kept.keys =
          shadow::build_continuous_keys(in.text, *state.syllables, in.mode, kept_key, &kept.walks);
      kept.keys_text = in.text;
    }
    keys = &*kept.keys;
  }
  if (keys && !keys->keys.empty()) {
    const shadow::SyllableInventory& inventory = *state.syllables;
    std::vector<lexicon::continuous::SpanKey> spans;
    spans.reserve(keys->keys.size());
    for (const auto& [range, key] : keys->keys) spans.push_back({key, range.first, range.second});
    list = lexicon::continuous::fetch_candidates_for_keys_with_barriers(
        spans, keys->key_boundaries, keys->tone_pins, in.raw_length, ctx);
    if (in.mode == InputMode::Tps && unicode::code_point_count(in.text) == 1 &&
        phonetics::tps::is_phonetic_symbol(unicode::first_code_point(in.text).code_point) &&
        !inventory.contains_in(in.mode, shadow::lookup_form(in.text))) {
      std::vector<RawCandidate> initial =
          fetch_via_lexicon_partial_inner_impl(in.text, in.raw_length, in.mode, ctx, true);
      std::move(initial.begin(), initial.end(), std::back_inserter(list));
      appended = true;
    }
    for (RawCandidate& c : list) {
      if (on_boundaries(in.text, c.span_start, c.span_end)) {
        c.roman = raised(c.roman, in.text.substr(c.span_start, c.span_end - c.span_start), in.mode);
      }
    }
    const shadow::ShadowLattice& lattice = keys->lattice;
    const bool covers =
        !lattice.raw_offsets.empty() && lattice.raw_offsets.back() == in.text.size();
    if (covers) {
      std::optional<Sentence> sentence =
          sentence_of(in, lattice, inventory, ctx, kept, ranking, seed);
      if (sentence && !(in.nailed_prefix && sentence->segments > 1)) {
        pinned = place_sentence(list, std::move(*sentence), in.raw_length);
      }
      append_absent(
          list, fetch_via_lexicon_partial_inner_impl(in.text, in.raw_length, in.mode, ctx, false),
          appended);
    }
  } else {
    list = fetch_via_lexicon_partial_inner_impl(in.text, in.raw_length, in.mode, ctx, true);
  }
  append_abbreviations(in, ctx, list, appended);
  if (appended && list.size() > pinned + 1) {
    std::vector<RawCandidate> rest(std::make_move_iterator(list.begin() + pinned),
                                   std::make_move_iterator(list.end()));
    rest = ranking::sort_key::sort_by_candidate_key(std::move(rest), &RawCandidate::rank_facts,
                                                    in.raw_length);
    list.resize(pinned);
    std::move(rest.begin(), rest.end(), std::back_inserter(list));
  }
  const RenderInput render{in.mode,       keys ? &keys->lattice : nullptr,
                           in.joiner,     in.force_lowercase_nasal_marker,
                           in.raw_length, in.nailed_prefix};
  render_candidates(list, pinned, render);
  return list;
}

// Everything a list reads besides the installed set, the mode, the source mask (its kept
// lookups' keys) and the user's rows (its kept ranking's).
std::string list_key(const AssemblyInput& in) {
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

std::vector<RawCandidate> assemble_under(const AssemblyInput& in,
                                         const lexicon::handle::EngineState& state) {
  KeptLookups& kept = kept_lookups(state.install_serial, in.mode, in.enabled_sources);
  if (without_user_rows(in)) {
    KeptRanking& ranking = kept.without_rows;
    if (in.text.size() > kMostKeptListBytes) return assemble_fresh(in, state, kept, ranking);
    const std::string key = list_key(in);
    if (const auto hit = ranking.lists.find(key); hit != ranking.lists.end()) return hit->second;
    std::vector<RawCandidate> list = assemble_fresh(in, state, kept, ranking);
    if (ranking.lists.size() >= kMostKeptLists) ranking.lists.clear();
    ranking.lists.emplace(key, list);
    return list;
  }
  std::string rest_key = user_rows_key_without_usage(in);
  std::string rows_key = user_rows_usage_key(in) + rest_key;
  const bool usage = !in.frequency.by_display.empty();
  const KeptWalk* seed = nullptr;
  if (in.text.size() > kMostKeptListBytes) {
    KeptRanking& ranking = kept.for_rows(std::move(rows_key), std::move(rest_key), usage, seed);
    return assemble_fresh(in, state, kept, ranking, seed);
  }
  // A short text's list with rows is kept under the rows' whole key, whatever came between: a
  // word's first keys come back with the same rows (the same context word and custom words).
  std::string key = std::to_string(rows_key.size());
  key += ':';
  key += rows_key;
  key += list_key(in);
  if (const auto hit = kept.lists_with_rows.find(key); hit != kept.lists_with_rows.end()) {
    return hit->second;
  }
  KeptRanking& ranking = kept.for_rows(std::move(rows_key), std::move(rest_key), usage, seed);
  std::vector<RawCandidate> list = assemble_fresh(in, state, kept, ranking, seed);
  if (kept.lists_with_rows.size() >= kMostKeptLists) kept.lists_with_rows.clear();
  kept.lists_with_rows.emplace(std::move(key), list);
  return list;
}

}  // namespace

std::expected<std::vector<RawCandidate>, lexicon::error::LexiconError> assemble_candidates(
    const AssemblyInput& input) {
  // A caller already reading under the lock reads on; the lock is never taken twice.
  if (const lexicon::handle::EngineState* held = lexicon_read::detail::held_state()) {
    return assemble_under(input, *held);
  }
  return lexicon::handle::with_state([&](const lexicon::handle::EngineState& state) {
    const lexicon_read::detail::Hold hold(state);
    return assemble_under(input, state);
  });
}

void retain_absent_from(const std::vector<RawCandidate>& existing,
                        std::vector<RawCandidate>& fresh) {
  // What the list offers, by (text, Hanji, span) with the text its roman or its reading: hashed
  // and sorted, so that no key text is built for a lookup.
  struct Offer {
    std::size_t hash;
    std::string_view text;
    const RawCandidate* by;
  };
  const auto hash_of = [](std::string_view text, const RawCandidate& c) {
    const std::string_view hanji = c.hanji ? std::string_view(*c.hanji) : std::string_view();
    return lexicon::continuous::candidate::detail::reading_hanji_span_hash(
        text, c.hanji ? &hanji : nullptr, c.span_start, c.span_end);
  };
  std::vector<Offer> offers;
  offers.reserve(2 * existing.size());
  for (const RawCandidate& c : existing) {
    offers.push_back({hash_of(c.roman, c), c.roman, &c});
    offers.push_back({hash_of(c.canonical_tl, c), c.canonical_tl, &c});
  }
  const auto by_hash = [](const Offer& a, const Offer& b) { return a.hash < b.hash; };
  std::sort(offers.begin(), offers.end(), by_hash);
  const auto offered = [&](std::string_view text, const RawCandidate& c) {
    const Offer probe{hash_of(text, c), text, &c};
    for (auto at = std::lower_bound(offers.begin(), offers.end(), probe, by_hash);
         at != offers.end() && at->hash == probe.hash; ++at) {
      if (at->text == text && at->by->hanji == c.hanji && at->by->span_start == c.span_start &&
          at->by->span_end == c.span_end) {
        return true;
      }
    }
    return false;
  };
  std::erase_if(fresh, [&](const RawCandidate& c) {
    return offered(c.canonical_tl, c) || offered(c.roman, c);
  });
}

}  // namespace hoana::composing::continuous
