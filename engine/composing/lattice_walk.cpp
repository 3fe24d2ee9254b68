#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/composing/continuous.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/text_map.h"
#include "engine/text/utf8.h"

namespace hoana::composing::continuous {

namespace {

namespace unicode = phonetics::unicode;
using lattice::walker::BestPath;
using lattice::walker::EdgeChoice;
using lattice::walker::Node;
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
  std::map<std::size_t, std::size_t> counts{{0, 0}};
  std::vector<std::size_t> queue{0};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::size_t position = queue[i];
    for (const std::size_t next : syllabifier::valid_span_endings_lowered_with_barriers(
             span, position, inventory, mode, 1, local, memo)) {
      if (counts.emplace(next, counts[position] + 1).second) queue.push_back(next);
    }
  }
  const auto reached = counts.find(span.size());
  if (reached == counts.end() || span.empty()) return std::nullopt;
  return reached->second;
}

// The text of a span with the separators inside it and at its end.
std::string span_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end) {
  std::string text = lattice.shadow.substr(start, end - start);
  text += '\0';
  for (const std::size_t g : shadow::span_local_barriers(lattice.separators, start, end)) {
    text += std::to_string(g);
    text += ',';
  }
  return text;
}

// Everything the key of a span reads: its text and separators and, in the romanised modes,
// the separator it starts at, the double hyphens before its syllables and the one-syllable
// segments inside it.
std::string edge_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                         InputMode mode) {
  std::string text = span_context(lattice, start, end);
  if (mode != InputMode::Tl && mode != InputMode::Poj) return text;
  const auto neutral_at = [&](std::size_t p) {
    return std::any_of(lattice.hyphen_runs.begin(), lattice.hyphen_runs.end(),
                       [&](const shadow::HyphenRun& r) { return r.first == p && r.second >= 2; });
  };
  const auto& separators = lattice.separators;
  text += '|';
  if (start != 0 && std::find(separators.begin(), separators.end(), start) != separators.end()) {
    text += neutral_at(start) ? 'N' : 'S';
  }
  for (const std::size_t p : separators) {
    if (start < p && p <= end) text += neutral_at(p) ? 'n' : 's';
  }
  text += '|';
  for (const auto& [first, second] : lattice.one_syllable_segments) {
    if (first >= start && second <= end) {
      text += std::to_string(first - start);
      text += '-';
      text += std::to_string(second - start);
      text += ',';
    }
  }
  return text;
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
  return EdgeLookup{std::move(toneless), std::move(*key),
                    static_cast<std::uint32_t>(lattice.raw_offsets[start]),
                    static_cast<std::uint32_t>(lattice.raw_offsets[end])};
}

std::vector<std::optional<EdgeLookup>> edge_lookups(const shadow::ShadowLattice& lattice,
                                                    InputMode mode, EdgeKeys* keys) {
  std::vector<std::optional<EdgeLookup>> out;
  out.reserve(lattice.edges.size());
  const std::string& s = lattice.shadow;
  for (const auto& [start, end] : lattice.edges) {
    if (keys == nullptr || start >= end || end > s.size() || !text::utf8::is_boundary(s, start) ||
        !text::utf8::is_boundary(s, end)) {
      out.push_back(edge_lookup(lattice, start, end, mode));
      continue;
    }
    const std::string context = edge_context(lattice, start, end, mode);
    auto hit = keys->find(context);
    if (hit == keys->end())
      hit = keys->emplace(context, edge_lookup(lattice, start, end, mode)).first;
    std::optional<EdgeLookup> edge = hit->second;
    if (edge) {
      edge->raw_start = static_cast<std::uint32_t>(lattice.raw_offsets[start]);
      edge->raw_end = static_cast<std::uint32_t>(lattice.raw_offsets[end]);
    }
    out.push_back(std::move(edge));
  }
  return out;
}

std::optional<BestPath> walk_buffer(const shadow::ShadowLattice& lattice,
                                    const shadow::SyllableInventory& inventory,
                                    const ContinuousFetchCtx& ctx,
                                    const BestCandidateLookup& lookup,
                                    syllabifier::SingleEnds::Shared* syllable_ends,
                                    const std::vector<std::optional<EdgeLookup>>* edges,
                                    UnknownCounts* unknown_counts) {
  if (lattice.shadow.empty() || lattice.edges.empty()) return std::nullopt;
  const InputMode mode = ctx.input_mode;
  EntryIndex<CustomEntry> customs;
  for (const CustomEntry& entry : ctx.custom_entries) {
    file_under(customs, shadow::custom_toneless_key(entry.roman, mode), &entry, mode);
  }
  EntryIndex<LearnedEntry> learned;
  for (const LearnedEntry& entry : ctx.learned_entries) {
    if (mode == InputMode::Poj) {
      const std::string poj = phonetics::api::tl_display_to_poj_display(entry.canonical_tl);
      file_under(learned, shadow::custom_toneless_key(poj, InputMode::Poj), &entry, InputMode::Poj);
    } else {
      file_under(learned, shadow::custom_toneless_key(entry.canonical_tl, mode), &entry, mode);
    }
  }
  std::map<std::size_t, Node> nodes;
  nodes.emplace(0, Node{});
  const std::string_view prefix = shadow::namespace_prefix(mode);
  for (std::size_t i = 0; i < lattice.edges.size(); ++i) {
    const auto [start, end] = lattice.edges[i];
    const auto from = nodes.find(start);
    if (from == nodes.end()) continue;
    std::optional<EdgeLookup> fresh;
    const std::optional<EdgeLookup>& edge =
        edges != nullptr ? (*edges)[i] : (fresh = edge_lookup(lattice, start, end, mode));
    if (!edge) continue;
    const std::string lookup_text = std::string(prefix) + edge->toneless;
    const lexicon::continuous::TonePin& pin = edge->key.tone_pin;
    std::vector<const CustomEntry*> admitted_custom;
    if (const auto hit = customs.find(lookup_text); hit != customs.end()) {
      for (const CustomEntry* entry : hit->second) {
        if (pin.admits_custom(entry->roman, mode)) admitted_custom.push_back(entry);
      }
    }
    std::vector<const LearnedEntry*> admitted_learned;
    if (!learned.empty()) {
      if (const auto hit = learned.find(lookup_text); hit != learned.end()) {
        for (const LearnedEntry* entry : hit->second) {
          if (pin.admits(std::nullopt, entry->canonical_tl)) admitted_learned.push_back(entry);
        }
      }
    }
    const lexicon::continuous::SpanKey query{edge->key.key, edge->raw_start, edge->raw_end};
    const lexicon::continuous::MatchedUserWords matched{admitted_custom, admitted_learned};
    const std::optional<lexicon::continuous::BestCandidate> best =
        lookup ? lookup(query, edge->key, matched)
               : lexicon::continuous::best_candidate_for_key_with_barriers(
                     query, edge->key.key_boundaries, pin, matched, ctx);
    const std::size_t n = std::max<std::size_t>(unicode::code_point_count(edge->toneless), 1);
    Node node;
    double edge_cost = 0.0;
    if (best) {
      const RawCandidate& c = best->candidate;
      std::uint16_t figure = best->best_order_key;
      if (!admitted_custom.empty() || !admitted_learned.empty()) {
        figure = std::min(figure, kUserWordCostFigure);
      }
      node.choice =
          EdgeChoice{c.roman, c.hanji, c.canonical_tl,   n,          c.frequency_boost, figure,
                     1,       c.kind,  c.syllable_count, c.is_custom};
      edge_cost = found_edge_cost(figure, c.syllable_count, c.frequency_boost, n);
    } else {
      const auto count_now = [&] {
        return unknown_syllable_count(lattice, start, end, inventory, mode, syllable_ends);
      };
      std::optional<std::size_t> count;
      if (unknown_counts != nullptr) {
        const std::string text = span_context(lattice, start, end);
        auto hit = unknown_counts->find(text);
        if (hit == unknown_counts->end()) hit = unknown_counts->emplace(text, count_now()).first;
        count = hit->second;
      } else {
        count = count_now();
      }
      if (!count) continue;
      node.choice.roman = edge->toneless;
      node.choice.char_count = n;
      node.choice.syllable_count =
          static_cast<std::uint8_t>(std::clamp<std::size_t>(*count, 1, 255));
      edge_cost = static_cast<double>(n) * kUnknownCharacterCost;
    }
    node.cost = from->second.cost + edge_cost;
    node.previous = start;
    const auto existing = nodes.find(end);
    if (existing == nodes.end()) {
      if (!std::isnan(node.cost)) nodes.emplace(end, std::move(node));
    } else if (node.cost < existing->second.cost) {
      existing->second = std::move(node);
    }
  }
  const auto last = nodes.find(lattice.shadow.size());
  if (last == nodes.end()) return std::nullopt;
  BestPath path;
  path.cost = last->second.cost;
  for (std::size_t at = lattice.shadow.size(); at != 0;) {
    const Node& node = nodes.at(at);
    path.spans.emplace_back(node.previous, at);
    path.choices.push_back(node.choice);
    at = node.previous;
  }
  if (path.spans.empty()) return std::nullopt;
  std::reverse(path.spans.begin(), path.spans.end());
  std::reverse(path.choices.begin(), path.choices.end());
  return path;
}

bool roman_reading_eq(std::string_view a, std::string_view b) {
  const auto bare = [](std::string_view s) {
    std::string out;
    for (const char c : s) {
      if (c != ' ' && c != '-') out += c;
    }
    return out;
  };
  return bare(a) == bare(b);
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
