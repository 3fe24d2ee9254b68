#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>

#include "engine/composing/continuous.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/strings.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/text_memo.h"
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
constexpr double kUnknownCharacterCost = 1e10;

template <typename Entry>
using EntryIndex = text::TextMap<std::vector<const Entry*>>;

void file_under(auto& index, std::optional<std::string> key, const auto* entry, InputMode mode) {
  if (!key) return;
  const std::string_view prefix = shadow::namespace_prefix(mode);
  const std::optional<std::string> alias =
      phonetics::syllable::nasal_oo_alias_spelling(std::string_view(*key).substr(prefix.size()));
  if (alias) index[std::string(prefix) + *alias].push_back(entry);
  index[std::move(*key)].push_back(entry);
}

// The key a user word's reading is filed under, derived once per thread and mode: the same few
// words come with key after key. A learned phrase's key in Pe̍h-ōe-jī input is derived from its
// Tâi-lô reading, so it has a memo of its own.
std::optional<std::string> user_word_key(std::string_view reading, InputMode mode,
                                         bool from_tl_to_poj = false) {
  thread_local std::array<phonetics::TextMemo, 5> by_mode;
  phonetics::TextMemo& memo = by_mode[from_tl_to_poj ? 4 : static_cast<std::size_t>(mode) % 4];
  const std::string& key = memo.get(reading, [&](std::string_view text) {
    if (from_tl_to_poj) {
      const std::string poj = phonetics::api::tl_display_to_poj_display(text);
      return shadow::custom_toneless_key(poj, InputMode::Poj).value_or(std::string());
    }
    return shadow::custom_toneless_key(text, mode).value_or(std::string());
  });
  // A key is never empty: it holds at least one letter.
  if (key.empty()) return std::nullopt;
  return key;
}

double found_edge_cost(std::uint16_t figure, std::uint8_t s, double b, std::size_t n) {
  double c = figure / 1000.0;
  if (s > 1) {
    const double step = static_cast<double>(0.1F);
    const double rhs = 7.878 + std::log(2001.0 / (1.0 + 2000.0 * std::clamp(b / step, 0.0, 1.0)));
    if (!std::isnan(rhs)) c = std::min(c, rhs);
  }
  c = c / std::pow(static_cast<double>(n), 0.2) * std::pow(s < 2 ? 1.0 : double(s), 0.2);
  return c - std::log(1.0 + std::max(s < 2 ? 0.0 : b, 0.0));
}

// The cheapest way found so far to a shadow position, by the span that ends there.
struct Node {
  const lexicon::continuous::BestCandidate* best = nullptr;  // none: unknown syllables
  const EdgeLookup* edge = nullptr;
  std::size_t char_count = 0;  // of the toneless span
  std::size_t previous = 0;
  double cost = 0.0;  // accumulated from the start
  std::uint16_t cost_figure = 0xFFFF;
  std::uint8_t syllable_count = 1;  // of unknown syllables
};

EdgeChoice choice_of(const Node& node) {
  if (node.best != nullptr) {
    const RawCandidate& c = node.best->candidate;
    return EdgeChoice{
        c.roman,          c.hanji, c.canonical_tl, node.char_count,  c.frequency_boost,
        node.cost_figure, 1,       c.kind,         c.syllable_count, c.is_custom};
  }
  EdgeChoice choice;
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
                                                  syllabifier::SingleEnds::Shared* shared) {
  std::vector<std::size_t> local;
  if (mode == InputMode::Tl || mode == InputMode::Poj) {
    local = shadow::span_local_barriers(lattice.separators, start, end);
    for (const std::size_t g : local) {
      if (g > 0 && g < end - start) return std::nullopt;
    }
  }
  std::string span = lattice.shadow.substr(start, end - start);
  syllabifier::lower_ascii(span);
  syllabifier::SingleEnds memo(shared);
  // Syllables to each position, by the first way found there.
  std::vector<std::optional<std::size_t>> counts(span.size() + 1);
  counts[0] = 0;
  std::vector<std::size_t> queue{0};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::size_t position = queue[i];
    for (const std::size_t next : syllabifier::valid_span_endings_lowered_with_barriers(
             span, position, inventory, mode, 1, local, memo)) {
      if (next < counts.size() && !counts[next]) {
        counts[next] = *counts[position] + 1;
        queue.push_back(next);
      }
    }
  }
  if (span.empty()) return std::nullopt;
  return counts[span.size()];
}

void put_number(std::string& out, std::size_t n) {
  char digits[24];
  const auto done = std::to_chars(std::begin(digits), std::end(digits), n);
  out.append(digits, done.ptr);
}

// The text of a span with the separators inside it and at its end, in place of out's text.
void span_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                  std::string& out) {
  out.assign(lattice.shadow, start, end - start);
  out += '\0';
  for (const std::size_t s : lattice.separators) {
    if (start < s && s <= end) {
      put_number(out, s - start);
      out += ',';
    }
  }
}

// Everything the key of a span reads: its text and separators and, in the romanised modes,
// the separator it starts at, the double hyphens before its syllables and the one-syllable
// segments inside it.
void edge_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                  InputMode mode, std::string& out) {
  span_context(lattice, start, end, out);
  if (mode != InputMode::Tl && mode != InputMode::Poj) return;
  const auto neutral_at = [&](std::size_t p) {
    return std::any_of(lattice.hyphen_runs.begin(), lattice.hyphen_runs.end(),
                       [&](const shadow::HyphenRun& r) { return r.first == p && r.second >= 2; });
  };
  const auto& separators = lattice.separators;
  out += '|';
  if (start != 0 && std::find(separators.begin(), separators.end(), start) != separators.end()) {
    out += neutral_at(start) ? 'N' : 'S';
  }
  for (const std::size_t p : separators) {
    if (start < p && p <= end) out += neutral_at(p) ? 'n' : 's';
  }
  out += '|';
  for (const auto& [first, second] : lattice.one_syllable_segments) {
    if (first >= start && second <= end) {
      put_number(out, first - start);
      out += '-';
      put_number(out, second - start);
      out += ',';
    }
  }
}

// The kept value of the key in `context`, made by `make` when missing; the key string is built
// only then.
template <typename Map, typename Make>
const typename Map::mapped_type& kept_value(Map& map, std::string_view context, Make&& make) {
  auto hit = map.find(context);
  if (hit == map.end()) hit = map.emplace(std::string(context), make()).first;
  return hit->second;
}

}  // namespace

std::optional<EdgeLookup> edge_lookup(const shadow::ShadowLattice& lattice, std::size_t start,
                                      std::size_t end, InputMode mode) {
  const std::string& s = lattice.shadow;
  if (start >= end || end > s.size() || !text::utf8::is_boundary(s, start) ||
      !text::utf8::is_boundary(s, end)) {
    return std::nullopt;
  }
  std::string toneless = shadow::strip_tones_for_mode(s.substr(start, end - start), mode);
  if (toneless.empty()) return std::nullopt;
  std::optional<shadow::SpanKey> key = shadow::span_key(
      s, start, end, mode, lattice.separators, lattice.hyphen_runs, lattice.one_syllable_segments);
  if (!key) return std::nullopt;
  return EdgeLookup{std::move(toneless), std::move(*key)};
}

EdgeRef edge_ref(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                 InputMode mode, EdgeKeys& keys, std::string& context) {
  const std::string& s = lattice.shadow;
  // Such a span has no key (as edge_lookup finds).
  if (start >= end || end > s.size() || !text::utf8::is_boundary(s, start) ||
      !text::utf8::is_boundary(s, end)) {
    return {};
  }
  edge_context(lattice, start, end, mode, context);
  const std::optional<EdgeLookup>& kept =
      kept_value(keys, context, [&] { return edge_lookup(lattice, start, end, mode); });
  if (!kept) return {};
  return {&*kept, static_cast<std::uint32_t>(lattice.raw_offsets[start]),
          static_cast<std::uint32_t>(lattice.raw_offsets[end])};
}

EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, InputMode mode, EdgeKeys* keys) {
  EdgeLookups out;
  out.edges.reserve(lattice.edges.size());
  std::string context;
  for (const auto& [start, end] : lattice.edges) {
    if (keys != nullptr) {
      out.edges.push_back(edge_ref(lattice, start, end, mode, *keys, context));
      continue;
    }
    EdgeRef ref;
    if (std::optional<EdgeLookup> own = edge_lookup(lattice, start, end, mode)) {
      ref = {&out.own.emplace_back(std::move(*own)),
             static_cast<std::uint32_t>(lattice.raw_offsets[start]),
             static_cast<std::uint32_t>(lattice.raw_offsets[end])};
    }
    out.edges.push_back(ref);
  }
  return out;
}

std::optional<BestPath> walk_buffer(const shadow::ShadowLattice& lattice,
                                    const shadow::SyllableInventory& inventory,
                                    const ContinuousFetchCtx& ctx,
                                    const BestCandidateLookup& lookup,
                                    syllabifier::SingleEnds::Shared* syllable_ends,
                                    const EdgeLookups* edges, UnknownCounts* unknown_counts,
                                    std::vector<EdgeRead>* reads) {
  if (lattice.shadow.empty() || lattice.edges.empty()) return std::nullopt;
  const InputMode mode = ctx.input_mode;
  EntryIndex<CustomEntry> customs;
  for (const CustomEntry& entry : ctx.custom_entries) {
    file_under(customs, user_word_key(entry.roman, mode), &entry, mode);
  }
  EntryIndex<LearnedEntry> learned;
  for (const LearnedEntry& entry : ctx.learned_entries) {
    if (mode == InputMode::Poj) {
      file_under(learned, user_word_key(entry.canonical_tl, mode, true), &entry, InputMode::Poj);
    } else {
      file_under(learned, user_word_key(entry.canonical_tl, mode), &entry, mode);
    }
  }
  // Answers read without a cache do not outlive the walk.
  if (!lookup) reads = nullptr;
  std::optional<EdgeLookups> fresh_edges;
  if (edges == nullptr) edges = &fresh_edges.emplace(edge_lookups(lattice, mode));
  // Nodes by shadow position; each keeps what its span read and builds its choice only if it
  // ends on the best path.
  std::size_t far = lattice.shadow.size();
  for (const auto& edge : lattice.edges) far = std::max(far, edge.second);
  std::vector<std::optional<Node>> nodes(far + 1);
  nodes[0].emplace();
  std::deque<lexicon::continuous::BestCandidate> fresh;  // answers read without a cache
  const std::string_view prefix = shadow::namespace_prefix(mode);
  std::string lookup_text;
  std::string context;
  std::vector<const CustomEntry*> admitted_custom;
  std::vector<const LearnedEntry*> admitted_learned;
  // Keeps node as the way to end when it is the first or a cheaper one.
  const auto relax = [&](std::size_t end, const Node& node) {
    std::optional<Node>& existing = nodes[end];
    if (!existing) {
      if (!std::isnan(node.cost)) existing = node;
    } else if (node.cost < existing->cost) {
      existing = node;
    }
  };
  for (std::size_t i = 0; i < lattice.edges.size(); ++i) {
    const auto [start, end] = lattice.edges[i];
    if (!nodes[start]) continue;
    const EdgeRef& ref = edges->edges[i];
    if (ref.lookup == nullptr) continue;
    const EdgeLookup& edge = *ref.lookup;
    EdgeRead* kept = reads != nullptr && i < reads->size() ? &(*reads)[i] : nullptr;
    if (kept != nullptr && kept->known) {
      // The node as the walk that kept the read made it, from the same lookup, word and user
      // words: nothing of it is looked up or counted again.
      if (!kept->passable) continue;
      relax(end, Node{.best = kept->best,
                      .edge = &edge,
                      .char_count = kept->chars,
                      .previous = start,
                      .cost = nodes[start]->cost + kept->cost,
                      .cost_figure = kept->figure,
                      .syllable_count = kept->syllables});
      continue;
    }
    const lexicon::continuous::TonePin& pin = edge.key.tone_pin;
    admitted_custom.clear();
    admitted_learned.clear();
    if (!customs.empty() || !learned.empty()) {
      lookup_text.assign(prefix);
      lookup_text += edge.toneless;
    }
    if (!customs.empty()) {
      if (const auto hit = customs.find(lookup_text); hit != customs.end()) {
        for (const CustomEntry* entry : hit->second) {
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
    const lexicon::continuous::BestCandidate* best = nullptr;
    const lexicon::continuous::SpanKey query{edge.key.key, ref.raw_start, ref.raw_end};
    const lexicon::continuous::MatchedUserWords matched{admitted_custom, admitted_learned};
    if (lookup) {
      best = lookup(query, edge.key, matched);
    } else if (auto read = lexicon::continuous::best_candidate_for_key_with_barriers(
                   query, edge.key.key_boundaries, pin, matched, ctx)) {
      best = &fresh.emplace_back(std::move(*read));
    }
    const std::size_t n = std::max<std::size_t>(unicode::code_point_count(edge.toneless), 1);
    Node node{.best = best, .edge = &edge, .char_count = n, .previous = start};
    double edge_cost = 0.0;
    if (best) {
      const RawCandidate& c = best->candidate;
      std::uint16_t figure = best->best_order_key;
      if (!admitted_custom.empty() || !admitted_learned.empty()) {
        figure = std::min(figure, kUserWordCostFigure);
      }
      node.cost_figure = figure;
      edge_cost = found_edge_cost(figure, c.syllable_count, c.frequency_boost, n);
      if (kept != nullptr) {
        *kept = {.known = true,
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
        return unknown_syllable_count(lattice, start, end, inventory, mode, syllable_ends);
      };
      std::optional<std::size_t> count;
      if (unknown_counts != nullptr) {
        span_context(lattice, start, end, context);
        count = kept_value(*unknown_counts, context, count_now);
      } else {
        count = count_now();
      }
      if (count) {
        node.syllable_count = static_cast<std::uint8_t>(std::clamp<std::size_t>(*count, 1, 255));
        edge_cost = static_cast<double>(n) * kUnknownCharacterCost;
      }
      if (kept != nullptr) {
        *kept = {.known = true,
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
  const std::optional<Node>& last = nodes[lattice.shadow.size()];
  if (!last) return std::nullopt;
  BestPath path;
  path.cost = last->cost;
  for (std::size_t at = lattice.shadow.size(); at != 0;) {
    const Node& node = *nodes[at];
    path.spans.emplace_back(node.previous, at);
    path.choices.push_back(choice_of(node));
    at = node.previous;
  }
  if (path.spans.empty()) return std::nullopt;
  std::reverse(path.spans.begin(), path.spans.end());
  std::reverse(path.choices.begin(), path.choices.end());
  return path;
}

bool roman_reading_eq(std::string_view a, std::string_view b) {
  return phonetics::strings::separatorless_form(a) == phonetics::strings::separatorless_form(b);
}

std::uint8_t raw_segment_letter_case(std::string_view text) {
  const auto is_letter = [](char32_t c) {
    return unicode::is_ascii_letter(c) || (c > 0xA9 && unicode::is_alphabetic(c));
  };
  const auto is_upper = [](char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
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

std::vector<RawCandidate> fetch_via_lexicon_partial_inner_impl(std::string_view text,
                                                               std::size_t consumed, InputMode mode,
                                                               const ContinuousFetchCtx& ctx,
                                                               bool bounded) {
  const std::optional<shadow::SpanKey> key = shadow::whole_buffer_span_key(text, mode, nullptr);
  if (!key) return {};
  const lexicon::continuous::SpanKey query{key->key, 0, static_cast<std::uint32_t>(text.size())};
  const auto target = static_cast<std::uint32_t>(consumed);
  std::vector<RawCandidate> out =
      bounded ? lexicon::continuous::fetch_partial_prefix_candidates(query, target, ctx)
              : lexicon::continuous::fetch_partial_prefix_candidates_unbounded(query, target, ctx);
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
