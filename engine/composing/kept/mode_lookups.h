// What the candidate lists of continuous input keep, per thread and input mode, across
// queries: a key looks up again only the spans it changed, and a word's first keys, which
// every word typed asks for again, are not assembled twice. Everything is kept only while the
// installed set and the source mask stay; answers equal a fresh lookup's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/composing/candidates.h"
#include "engine/composing/continuous.h"
#include "engine/composing/kept/best_words.h"
#include "engine/composing/kept/clock_order.h"
#include "engine/composing/kept/context_key.h"
#include "engine/composing/kept/edge_keys.h"
#include "engine/composing/kept/filed_texts.h"
#include "engine/composing/kept/last_walk.h"
#include "engine/composing/kept/reached_rows.h"
#include "engine/composing/kept/walk_reads.h"
#include "engine/lexicon/continuous/read_memo.h"
#include "engine/text/text_map.h"

namespace hoana::composing::kept {

using continuous::RawCandidate;

// What ranking with one set of user rows (or none) read: each span's best word (with rows, only
// those that read the clock), whole lists of short texts by everything else the list reads
// (without rows only), and the last walk, which points into best and into the shared best words.
struct RankingReads {
  BestWords best;
  text::TextMap<std::vector<RawCandidate>> lists;
  LastWalk walk;

  void clear();
};

// A short text's list ranked with usage rows, and what the clock decided in it: the order of the
// rows' boosts, and the sentence its walk chose, whose costs read the boosts themselves.
struct ClockedList {
  std::vector<RawCandidate> list;
  std::uint64_t now_ms = 0;
  ClockOrder order;
  std::string walked;
};

// Best words ranked with user rows, for every set of rows alike: by the span's key, the user
// words matched to it and what the rows hold for its words (see reached_rows.h), so that a new
// set of rows ranks again only the spans that its changes reach. Best words that read the clock
// are kept with their set of rows instead, whose key holds the clock.
struct ReachedBests {
  // The displayed words of each span's candidates, by the span's key and matched words.
  text::TextMap<SpanWords> words;
  BestWords best;
  // The words each of those best words was ranked by, so that a walk kept for other rows can
  // tell which of its reads the rows told apart reach.
  std::unordered_map<const lexicon::continuous::BestCandidate*, const SpanWords*> words_of;

  bool full() const;
  void clear();
};

// The user's rows a ranking is kept for: their whole key, the key without the usage rows, and
// that key's part besides the user words (the context ranks and the stores' words), with those
// words.
struct SlotRows {
  std::string rows_key;
  std::string rest_key;
  std::string frame;
  bool usage = false;
  std::span<const lexicon::continuous::CustomEntry> custom;
  std::span<const lexicon::continuous::LearnedEntry> learned;
  shadow::InputMode mode = shadow::InputMode::Tl;
  // Whether a walk of these rows may seed another's, or be seeded, by user words: worth its
  // filing only where the lattice is large.
  bool words_seed = false;
};

// A walk of other rows to start from, and what tells its reads apart from these rows' reads:
// the usage rows these rows add, or (`changed`) the texts whose user words differ.
struct WalkSeed {
  const LastWalk* walk = nullptr;
  const ChangedTexts* changed = nullptr;
};

// What the walks of one input mode looked up. An unknown span's syllable count depends only on
// its text and separators, the inventory and the mode; a span's best word also on the source
// mask, and on the user's rows that reach it, so best words with rows are kept by what those
// rows hold; walks and lists, which read all the rows, are kept apart for each set of rows,
// with the rows' whole content (see user_rows_key.h) as its key.
struct ModeLookups {
  std::optional<std::uint64_t> install_serial;
  std::uint32_t mask = 0;
  UnknownCounts counts;
  EdgeKeys edges;
  RankingReads without_rows;
  ReachedBests reached;
  // Lists of short texts ranked with rows, by the rows' whole key without the clock and
  // everything else they read.
  text::TextMap<ClockedList> lists_with_rows;
  // The keys of the last text keyed: a key's two passes, with and without the usage rows of its
  // list, key the same text, and its keys read nothing else while the set and mode stay.
  std::string keys_text;
  std::optional<shadow::ContinuousKeys> keys;
  // The syllable walks of the last lattice: the next key's text begins the same.
  SyllableWalks walks;
  // The whole text's span key of the last text the custom words were matched to: a key's two
  // passes match them to the same text, and the key reads nothing but the text and mode.
  std::string whole_text;
  std::optional<std::optional<shadow::SpanKey>> whole_key;
  // Two sets of rows: a key's first pass, whose rows often stay while a word is typed, and its
  // second, whose usage rows change with the list.
  std::array<RankingReads, 2> with_rows;
  // Empty while nothing is kept: a rows key is never empty.
  std::array<std::string, 2> rows_keys;
  // Each slot's rows key without its usage rows, and whether it has usage rows.
  std::array<std::string, 2> rest_keys;
  std::array<bool, 2> with_usage{};
  // Each slot's rows key without its usage rows and user words, and how those words are filed
  // (for rows without usage rows whose walk may be seeded by them only).
  std::array<std::string, 2> frames;
  std::array<FiledWords, 2> filed;
  std::array<bool, 2> with_filed{};
  // The walk of a slot started again for rows that differ from its own only in user words: the
  // new slot's walk starts from it. What tells the reads of a walk seeded by user words apart.
  LastWalk words_seed;
  std::optional<ChangedTexts> words_changed;
  std::size_t last_used = 0;
  // The context ranks' part of the last rows key, by the ranks' content.
  ContextKey context_key;

  // The rankings with rows, whose walks point into the shared best words.
  void clear_with_rows();
  void clear_rankings();
  // The ranking kept for these rows, or the less recently used one started again for them.
  // A ranking started again gets a walk to start from in `seed`: the other slot's when these
  // rows add usage rows to its rows, which have none (a key's second pass); else, for rows
  // without usage rows, the last walk of such rows that differ from these only in user words
  // (the next key's first pass, whose text matches other custom words).
  RankingReads& for_rows(SlotRows rows, WalkSeed& seed);
};

// What one list is assembled with: the lookups of its mode, the ranking kept for its rows, and
// a walk of other rows to start from (or none). Where `walked` is given, the assembly writes
// there the sentence its walk chose, as a text that tells any two choices apart.
struct ListLookups {
  ModeLookups& mode;
  RankingReads& ranking;
  const WalkSeed* seed = nullptr;
  std::string* walked = nullptr;
};

using AssembleList = std::function<std::vector<RawCandidate>(const ListLookups&)>;
// The sentence the assembly's walk would choose, as it writes it to `walked`.
using WalkList = std::function<std::string(const ListLookups&)>;

// The list for in: the one kept for a short text assembled before under the same rows, at
// another clock only where the clock orders the usage rows alike and the walk chooses the same
// sentence; else what assemble makes with this thread's lookups for in's mode and rows.
std::vector<RawCandidate> kept_list(const continuous::AssemblyInput& in,
                                    std::uint64_t install_serial, const AssembleList& assemble,
                                    const WalkList& walk);

// The dictionary's words read under the installed set and mask, kept per thread with or
// without user rows (only their ranking reads those) and in every mode (their lookup texts
// carry the mode's namespace).
lexicon::continuous::ReadMemo& dictionary_reads(std::uint64_t install_serial, std::uint32_t mask);

// The keys of text, built again only when the text changed since the mode's last keys.
const shadow::ContinuousKeys& continuous_keys(ModeLookups& mode, std::string_view text,
                                              const shadow::SyllableInventory& inventory,
                                              shadow::InputMode input_mode);

// The span key of the whole text, made again only when the text changed since the mode's last.
const std::optional<shadow::SpanKey>& whole_text_key(ModeLookups& mode, std::string_view text,
                                                     shadow::InputMode input_mode);

// The best path over the lattice of in's text, walked over what lookups kept for in's rows;
// what the walk read is kept for the next.
std::optional<lattice::walker::BestPath> walk_kept(const continuous::AssemblyInput& in,
                                                   const shadow::ShadowLattice& lattice,
                                                   const shadow::SyllableInventory& inventory,
                                                   const continuous::ContinuousFetchCtx& ctx,
                                                   const ListLookups& lookups);

}  // namespace hoana::composing::kept
