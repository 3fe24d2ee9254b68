/*
 * Finds the cheapest chain of lattice edges that covers the whole shadow text, and holds helpers
 * for comparing readings and carrying over letter case. walk_buffer files the user's words by
 * lookup text, then takes the edges in order: each one is matched with user words, given a best
 * word or a count of unknown syllables, costed, and offered to the node at its end. The path is
 * then read backwards from the last shadow position through each node's previous. Lookups, reads
 * and counts from an earlier walk can stand in for that work when the caller passes them.
 */
#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

#include "engine/composing/continuous.h"
#include "engine/composing/edge_cost.h"
#include "engine/composing/kept/edge_keys.h"
#include "engine/composing/kept/key_text.h"
#include "engine/composing/kept/user_word_keys.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/text_map.h"
#include "engine/text/utf8.h"

namespace hoana::composing::continuous {

namespace {

namespace unicode = phonetics::unicode;
using lattice::walker::BestPath;
using lattice::walker::EdgeChoice;
using lexicon::continuous::CustomEntry;
using lexicon::continuous::LearnedEntry;
using shadow::InputMode;

// A cap on the cost figure of a span the user's own words read.
constexpr std::uint16_t kUserWordCostFigure = 7878;
// Charged per character of the toneless span, so an unknown span of 3 characters costs 3e10.
constexpr double kUnknownCharacterCost = 1e10;

// The index borrows its entries, so the lists it was filled from must stay unchanged while it is
// in use.
template <typename Entry>
using EntryIndex = text::TextMap<std::vector<const Entry*>>;

void file_under(auto& index, std::string_view reading, const auto* entry, InputMode mode,
                bool learned, std::vector<std::string>& keys) {
  // keys is a scratch buffer shared between calls; its strings are moved into the index below, so
  // it has to be emptied before the next reading.
  keys.clear();
  kept::put_filing_keys(reading, mode, learned, keys);
  for (std::string& key : keys) index[std::move(key)].push_back(entry);
}

// Appends to admitted the entries of found that pass and that the walk's own index did not
// file under the same text already.
template <typename Entry, typename Admits>
void admit_found(const std::vector<Entry>& found, std::vector<const Entry*>& admitted,
                 std::size_t own, Admits&& admits) {
  for (const Entry& entry : found) {
    const auto same = [&](const Entry* e) { return *e == entry; };
    // Only the first own entries are compared, that is, those admitted before this call. Equal
    // entries within found itself are all kept.
    if (std::any_of(admitted.begin(), admitted.begin() + static_cast<std::ptrdiff_t>(own), same)) {
      continue;
    }
    if (admits(entry)) admitted.push_back(&entry);
  }
}

// The cheapest way found so far to a shadow position, by the span that ends there.
struct Node {
  const lexicon::continuous::BestCandidate* best = nullptr;  // none: unknown syllables
  const EdgeLookup* edge = nullptr;
  std::size_t char_count = 0;  // of the toneless span
  // The position where the span starts, which is also the index of the node before it on the path.
  std::size_t previous = 0;
  double cost = 0.0;  // accumulated from the start
  std::uint16_t cost_figure = 0xFFFF;
  std::uint8_t syllable_count = 1;  // of unknown syllables
};

EdgeChoice choice_of(const Node& node) {
  if (node.best != nullptr) {
    const RawCandidate& c = node.best->candidate;
    // Filled by position, so the order here must follow the order of EdgeChoice's fields.
    return EdgeChoice{
        c.roman,          c.hanji, c.canonical_tl, node.char_count,  c.frequency_boost,
        node.cost_figure, 1,       c.kind,         c.syllable_count, c.is_custom};
  }
  EdgeChoice choice;
  // Without a best word the toneless text itself is shown as the reading, and the other fields not
  // set here keep their defaults.
  choice.roman = node.edge->toneless;
  choice.char_count = node.char_count;
  choice.syllable_count = node.syllable_count;
  return choice;
}

// Syllables of an unknown span, or none when they do not cover it.
std::optional<std::size_t> unknown_syllable_count(const shadow::ShadowLattice& lattice,
                                                  std::size_t start, std::size_t end,
                                                  const shadow::SyllableInventory& inventory,
                                                  InputMode mode,
                                                  kept::SingleEnds::Shared* shared) {
  std::vector<std::size_t> local;
  if (mode == InputMode::Tl || mode == InputMode::Poj) {
    local = shadow::span_local_barriers(lattice.separators, start, end);
    for (const std::size_t g : local) {
      // A separator strictly inside the span rules it out; one at offset 0 or at the span's end
      // does no harm. In a span of 5 bytes, offsets 1 to 4 give none.
      if (g > 0 && g < end - start) return std::nullopt;
    }
  }
  std::string span = lattice.shadow.substr(start, end - start);
  syllabifier::lower_ascii(span);
  kept::SingleEnds memo(shared);
  // Syllables to each position, by the first way found there.
  std::vector<std::optional<std::size_t>> counts(span.size() + 1);
  counts[0] = 0;
  std::vector<std::size_t> queue;
  queue.reserve(span.size() + 1);  // each position goes in once at most
  queue.push_back(0);
  std::vector<std::size_t> ends;  // one buffer for every position's walk
  // A breadth-first search over byte positions, so the first way to reach a position uses the
  // fewest syllables. If syllables from 0 end at 2 and 3, and one from 2 ends at 6, then counts[2]
  // is 1 and counts[6] is 2.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::size_t position = queue[i];
    syllabifier::valid_span_endings_lowered_with_barriers_into(span, position, inventory, mode, 1,
                                                               local, memo, ends);
    for (const std::size_t next : ends) {
      if (next < counts.size() && !counts[next]) {
        counts[next] = *counts[position] + 1;
        queue.push_back(next);
      }
    }
  }
  // Position 0 starts with a count of 0, which would otherwise be returned for an empty span as if
  // it were covered.
  if (span.empty()) return std::nullopt;
  return counts[span.size()];
}

}  // namespace

std::optional<BestPath> walk_buffer(const shadow::ShadowLattice& lattice,
                                    const shadow::SyllableInventory& inventory,
                                    const ContinuousFetchCtx& ctx, const WalkKept& earlier,
                                    const api::SpanUserWords* span_words) {
  if (lattice.shadow.empty() || lattice.edges.empty()) return std::nullopt;
  const InputMode mode = ctx.input_mode;
  std::vector<std::string> keys;
  EntryIndex<CustomEntry> customs;
  for (const CustomEntry& entry : ctx.custom_entries) {
    file_under(customs, entry.roman, &entry, mode, false, keys);
  }
  EntryIndex<LearnedEntry> learned;
  for (const LearnedEntry& entry : ctx.learned_entries) {
    file_under(learned, entry.canonical_tl, &entry, mode, true, keys);
  }
  // Treating an empty store as none spares building the lookup text and asking the store for each
  // edge.
  if (span_words != nullptr && span_words->empty()) span_words = nullptr;
  // The stores' words of the span being read, found anew for each edge.
  std::vector<CustomEntry> found_custom;
  std::vector<LearnedEntry> found_learned;
  // Both a null pointer and an empty function count as no lookup, so the call further down needs
  // no check of its own.
  const BestCandidateLookup* lookup =
      earlier.best != nullptr && *earlier.best ? earlier.best : nullptr;
  // Answers read without a kept lookup do not outlive the walk.
  std::vector<kept::EdgeRead>* reads = lookup != nullptr ? earlier.reads : nullptr;
  const EdgeLookups* edges = earlier.edges;
  std::optional<EdgeLookups> fresh_edges;
  if (edges == nullptr) edges = &fresh_edges.emplace(edge_lookups(lattice, mode));
  // Nodes by shadow position; each keeps what its span read and builds its choice only if it
  // ends on the best path.
  std::size_t far = lattice.shadow.size();
  // An edge may end beyond the shadow, so the table reaches to the furthest end and relax can
  // index it without a check.
  for (const auto& edge : lattice.edges) far = std::max(far, edge.second);
  std::vector<std::optional<Node>> nodes(far + 1);
  // The start costs nothing and is the only node present at first; other positions become
  // reachable only through relax.
  nodes[0].emplace();
  // Answers read without a cache; made only then, as an empty deque already allocates.
  std::optional<std::deque<lexicon::continuous::BestCandidate>> fresh;
  const std::string_view prefix = shadow::namespace_prefix(mode);
  std::string lookup_text;
  std::string context;
  std::vector<const CustomEntry*> admitted_custom;
  std::vector<const LearnedEntry*> admitted_learned;
  // Keeps node as the way to end when it is the first or a cheaper one.
  const auto relax = [&](std::size_t end, const Node& node) {
    std::optional<Node>& existing = nodes[end];
    if (!existing) {
      // A NaN cost is never stored: it is refused here for a first way and fails the comparison
      // below for a later one. As that comparison is strict, the earlier edge wins a tie.
      if (!std::isnan(node.cost)) existing = node;
    } else if (node.cost < existing->cost) {
      existing = node;
    }
  };
  // Each edge is taken once and reads its start's cost at that moment. The edges into a position
  // must therefore come before the edges out of it, or a cheaper way found later would not be
  // carried on.
  for (std::size_t i = 0; i < lattice.edges.size(); ++i) {
    const auto [start, end] = lattice.edges[i];
    if (!nodes[start]) continue;
    const EdgeRef& ref = edges->edges[i];
    if (ref.lookup == nullptr) continue;
    const EdgeLookup& edge = *ref.lookup;
    // Reads are matched to edges by index alone, so the list must belong to a lattice with the
    // same edges in the same order. Edges past its end are worked out afresh and not kept.
    kept::EdgeRead* kept_read = reads != nullptr && i < reads->size() ? &(*reads)[i] : nullptr;
    if (kept_read != nullptr && kept_read->known) {
      // The node as the walk that kept the read made it, from the same lookup, word and user
      // words: nothing of it is looked up or counted again.
      if (!kept_read->passable) continue;
      relax(end, Node{.best = kept_read->best,
                      .edge = &edge,
                      .char_count = kept_read->chars,
                      .previous = start,
                      .cost = nodes[start]->cost + kept_read->cost,
                      .cost_figure = kept_read->figure,
                      .syllable_count = kept_read->syllables});
      continue;
    }
    const lexicon::continuous::TonePin& pin = edge.key.tone_pin;
    admitted_custom.clear();
    admitted_learned.clear();
    if (!customs.empty() || !learned.empty() || span_words != nullptr) {
      // The same form file_under used, the mode's prefix followed by the toneless spelling; it is
      // built only when there is something to look up.
      lookup_text.assign(prefix);
      lookup_text += edge.toneless;
    }
    if (!customs.empty()) {
      if (const auto hit = customs.find(lookup_text); hit != customs.end()) {
        for (const CustomEntry* entry : hit->second) {
          // Entries are filed without tones, so a hit can still disagree with the tones typed in
          // this span; the pin decides which of them stay.
          if (pin.admits_custom(entry->roman, mode)) admitted_custom.push_back(entry);
        }
      }
    }
    if (!learned.empty()) {
      if (const auto hit = learned.find(lookup_text); hit != learned.end()) {
        for (const LearnedEntry* entry : hit->second) {
          if (pin.admits(std::nullopt, entry->canonical_tl)) admitted_learned.push_back(entry);
        }
      }
    }
    if (span_words != nullptr) {
      // The admitted lists may point into these two buffers, so both lists are emptied above
      // before the buffers are refilled for this edge.
      found_custom.clear();
      found_learned.clear();
      span_words->find(lookup_text, mode, found_custom, found_learned);
      // The size is passed before anything is added, so it marks off the entries from the walk's
      // own index; a stored word equal to one of those is not admitted twice.
      admit_found(found_custom, admitted_custom, admitted_custom.size(),
                  [&](const CustomEntry& e) { return pin.admits_custom(e.roman, mode); });
      admit_found(found_learned, admitted_learned, admitted_learned.size(),
                  [&](const LearnedEntry& e) { return pin.admits(std::nullopt, e.canonical_tl); });
    }
    const lexicon::continuous::BestCandidate* best = nullptr;
    const lexicon::continuous::SpanKey query{edge.key.key, ref.raw_start, ref.raw_end};
    const lexicon::continuous::MatchedUserWords matched{admitted_custom, admitted_learned};
    if (lookup != nullptr) {
      best = (*lookup)(query, edge.key, matched);
    } else if (auto read = lexicon::continuous::best_candidate_for_key_with_barriers(
                   query, edge.key.key_boundaries, pin, matched, ctx)) {
      // Nodes keep pointers to these answers until the path is built. A deque leaves its elements
      // in place when it grows at the end, whereas a growing vector would move them and leave the
      // pointers dangling.
      best = &(fresh ? *fresh : fresh.emplace()).emplace_back(std::move(*read));
    }
    const std::size_t n = std::max<std::size_t>(unicode::code_point_count(edge.toneless), 1);
    Node node{.best = best, .edge = &edge, .char_count = n, .previous = start};
    double edge_cost = 0.0;
    if (best) {
      const RawCandidate& c = best->candidate;
      std::uint16_t figure = best->best_order_key;
      if (!admitted_custom.empty() || !admitted_learned.empty()) {
        // The cap only ever lowers the figure: 9000 becomes 7878, while 500 stays 500. One
        // admitted user word is enough, whether or not it is the best word itself.
        figure = std::min(figure, kUserWordCostFigure);
      }
      node.cost_figure = figure;
      edge_cost = found_edge_cost(figure, c.syllable_count, c.frequency_boost, n);
      // Only the edge's own cost is kept, not the sum from the start, because the way leading to
      // start may cost something else in the next walk.
      if (kept_read != nullptr) {
        *kept_read = {.known = true,
                      .best = best,
                      .unknown = std::nullopt,
                      .passable = true,
                      .cost = edge_cost,
                      .chars = n,
                      .figure = figure,
                      .syllables = node.syllable_count};
      }
    } else {
      const auto count_now = [&] {
        return unknown_syllable_count(lattice, start, end, inventory, mode, earlier.syllable_ends);
      };
      std::optional<std::size_t> count;
      // The count is the dear part of an unknown span, so when the caller keeps counts it is run
      // only for a context not yet in them.
      if (earlier.unknown_counts != nullptr) {
        kept::put_span_context(lattice, start, end, context);
        count = kept::kept_value(*earlier.unknown_counts, context, count_now);
      } else {
        count = count_now();
      }
      if (count) {
        // The count has to fit in 8 bits, so 300 syllables are noted as 255. The cost goes by
        // characters and is not affected.
        node.syllable_count = static_cast<std::uint8_t>(std::clamp<std::size_t>(*count, 1, 255));
        edge_cost = static_cast<double>(n) * kUnknownCharacterCost;
      }
      // A span that syllables do not cover is kept too, as not passable, so that the next walk
      // passes over it without counting again.
      if (kept_read != nullptr) {
        *kept_read = {.known = true,
                      .best = nullptr,
                      .unknown = count,
                      .passable = count.has_value(),
                      .cost = edge_cost,
                      .chars = n,
                      .figure = node.cost_figure,
                      .syllables = node.syllable_count};
      }
      if (!count) continue;
    }
    node.cost = nodes[start]->cost + edge_cost;
    relax(end, node);
  }
  // The path must end exactly at the shadow's end; nodes further on, from edges that overrun it,
  // are not considered.
  const std::optional<Node>& last = nodes[lattice.shadow.size()];
  if (!last) return std::nullopt;
  BestPath path;
  path.cost = last->cost;
  std::size_t steps = 0;
  // A first pass over the links only counts them, so that both lists can be reserved at their
  // final size.
  for (std::size_t at = lattice.shadow.size(); at != 0; at = nodes[at]->previous) ++steps;
  path.spans.reserve(steps);
  path.choices.reserve(steps);
  for (std::size_t at = lattice.shadow.size(); at != 0;) {
    const Node& node = *nodes[at];
    path.spans.emplace_back(node.previous, at);
    path.choices.push_back(choice_of(node));
    at = node.previous;
  }
  if (path.spans.empty()) return std::nullopt;
  // The links were followed from the end to the start, so both lists are turned round together to
  // keep each choice beside its span.
  std::reverse(path.spans.begin(), path.spans.end());
  std::reverse(path.choices.begin(), path.choices.end());
  return path;
}

// Compares the two readings after separatorless_form has been applied to both, so a difference
// that it removes does not count.
bool roman_reading_eq(std::string_view a, std::string_view b) {
  return phonetics::strings::separatorless_form(a) == phonetics::strings::separatorless_form(b);
}

// Gives 0 when the first letter is not a capital or there is no letter, 2 when every letter is a
// capital, and 1 otherwise. "tAI" gives 0, "Tai" 1 and "TAI" 2; a lone capital such as "T" also
// gives 2. Characters that are not letters are passed over, so "-Tai" still gives 1.
std::uint8_t raw_segment_letter_case(std::string_view text) {
  const auto is_letter = [](char32_t c) {
    return unicode::is_ascii_letter(c) || (c > 0xA9 && unicode::is_alphabetic(c));
  };
  const auto is_upper = [](char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    // The first capital beyond ASCII is U+00C0, so anything below it is answered without asking
    // the Unicode tables.
    return c > 0xBF && unicode::is_uppercase(c);
  };
  bool first = true;
  bool all_upper = true;
  for (auto item : unicode::code_points(text)) {
    if (!is_letter(item.code_point)) continue;
    if (first) {
      if (!is_upper(item.code_point)) return 0;
      first = false;
    } else if (!is_upper(item.code_point)) {
      all_upper = false;
    }
  }
  if (first) return 0;
  return all_upper ? 2 : 1;
}

// Fetches candidates for a partly typed text and gives their romanisation the letter case of the
// part consumed. Without a key the result is empty, and without a limit the unbounded fetch is
// used.
std::vector<RawCandidate> fetch_via_lexicon_partial_inner_impl(
    std::string_view text, const std::optional<shadow::SpanKey>& key, std::size_t consumed,
    InputMode mode, const ContinuousFetchCtx& ctx, std::optional<std::size_t> limit) {
  if (!key) return {};
  const lexicon::continuous::SpanKey query{key->key, 0, static_cast<std::uint32_t>(text.size())};
  const auto target = static_cast<std::uint32_t>(consumed);
  std::vector<RawCandidate> out =
      limit ? lexicon::continuous::fetch_partial_prefix_candidates(query, target, ctx, *limit)
            : lexicon::continuous::fetch_partial_prefix_candidates_unbounded(query, target, ctx);
  // consumed counts bytes, so it could fall inside a character or beyond the text; the candidates
  // are then returned with their case as fetched.
  if (consumed <= text.size() && text::utf8::is_boundary(text, consumed)) {
    const std::uint8_t letter_case = raw_segment_letter_case(text.substr(0, consumed));
    if (letter_case != 0) {
      for (RawCandidate& c : out)
        c.roman = phonetics::case_transform::raise_case(c.roman, letter_case, mode);
    }
  }
  return out;
}

}  // namespace hoana::composing::continuous
