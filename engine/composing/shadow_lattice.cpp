#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/composing/shadow.h"

namespace hoana::composing::shadow {

namespace {

// A romanised walk reads this many bytes past the furthest position it goes on from: a syllable
// of at most 10 bytes and the byte after its end.
constexpr std::size_t kWalkReadsPast = 11;

// Syllables a lattice edge spans at most.
constexpr std::size_t kMostEdgeSyllables = 8;

using Mask = kept::SingleEnds::Mask;
// The positions 1 to 127 bytes after a position, bit d for position + d: eight syllables of at
// most 10 bytes fit.
struct Reach {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  void set(std::size_t d) { (d < 64 ? low : high) |= std::uint64_t{1} << (d % 64); }
  // Adds `from`, which is relative to a position d bytes on (0 < d < 64).
  void add_shifted(const Reach& from, std::size_t d) {
    high |= (from.high << d) | (from.low >> (64 - d));
    low |= from.low << d;
  }
};

// The romanised lattice's edges: from every position reached from the start, to every position
// 1 to 8 single syllables on, as valid_span_endings_lowered_with_barriers walks them. The walks
// from all positions are worked out together, from the end back, each syllable's ends found
// once; a kept position's ends are taken where they read the same.
void romanised_edges(ShadowLattice& lattice, const SyllableInventory& inventory, InputMode mode,
                     kept::SyllableWalks* walks) {
  const std::string& shadow = lattice.shadow;
  const std::size_t n = shadow.size();
  const std::vector<Segment> segments =
      syllabifier::one_syllable_segments(shadow, inventory, mode, lattice.separators);
  // Kept ends are taken only when everything they read lies before `same`, inside both shadows.
  std::size_t same = 0;
  if (walks != nullptr && walks->separators == lattice.separators && walks->segments == segments) {
    const std::string& kept = walks->shadow;
    same = static_cast<std::size_t>(
        std::mismatch(kept.begin(), kept.end(), shadow.begin(), shadow.end()).first - kept.begin());
    // The ends read whether the shadow ends: within either shadow's last bytes they may not.
    same = std::min({same, kept.size(), n});
  }
  kept::SingleEnds memo;
  if (walks != nullptr) {
    for (std::size_t p = 0; p < walks->single.size() && p + kWalkReadsPast < same; ++p) {
      if (walks->single[p] != 0) memo.put(p, walks->single[p] & ~Mask{1});
    }
  }
  // The single-syllable ends of every position some steps from the start reach.
  std::vector<Mask> single(n + 1, 0);
  std::vector<char> stepped(n + 1, 0);
  stepped[0] = 1;
  for (std::size_t p = 0; p <= n; ++p) {
    if (!stepped[p]) continue;
    single[p] = syllabifier::tl::single_ends(shadow, p, inventory, mode, lattice.separators,
                                             segments, memo);
    for (Mask left = single[p]; left != 0; left &= left - 1) {
      const std::size_t end = p + static_cast<std::size_t>(std::countr_zero(left));
      if (end <= n) stepped[end] = 1;
    }
  }
  // reach[k - 1][p]: the positions 1 to k syllables on from p. Each position's needs only those
  // of positions after it, so one pass from the end back fills every round.
  std::vector<std::array<Reach, kMostEdgeSyllables>> reach(n + 1);
  std::size_t most_edges = 0;  // from every stepped position, which the edges start from
  for (std::size_t p = n + 1; p-- > 0;) {
    if (!stepped[p]) continue;
    for (Mask left = single[p]; left != 0; left &= left - 1) {
      const std::size_t d = static_cast<std::size_t>(std::countr_zero(left));
      if (p + d > n) continue;
      const auto& on = reach[p + d];
      for (std::size_t k = 0; k < kMostEdgeSyllables; ++k) {
        reach[p][k].set(d);
        if (k > 0) reach[p][k].add_shifted(on[k - 1], d);
      }
    }
    const Reach& all = reach[p][kMostEdgeSyllables - 1];
    most_edges += static_cast<std::size_t>(std::popcount(all.low) + std::popcount(all.high));
  }
  lattice.edges.reserve(lattice.edges.size() + most_edges);
  // Every edge goes forward, so the positions reached from the start are all known when taken in
  // order; the edges come out ascending, each once.
  std::vector<char> visited(n + 1, 0);
  visited[0] = 1;
  for (std::size_t position = 0; position <= n; ++position) {
    if (!visited[position] || !syllabifier::tl::walks_from(shadow, position, segments)) continue;
    const Reach& ends = reach[position][kMostEdgeSyllables - 1];
    for (const auto& [word, base] :
         {std::pair{ends.low, std::size_t{0}}, std::pair{ends.high, std::size_t{64}}}) {
      for (std::uint64_t left = word; left != 0; left &= left - 1) {
        const std::size_t end = position + base + static_cast<std::size_t>(std::countr_zero(left));
        lattice.edges.emplace_back(position, end);
        if (end < visited.size()) visited[end] = 1;
      }
    }
  }
  if (walks != nullptr) {
    walks->shadow = shadow;
    walks->separators = lattice.separators;
    walks->segments = segments;
    walks->single = memo.known();
  }
}

}  // namespace

ShadowLattice build_shadow_lattice_with_barriers(std::string_view text,
                                                 const SyllableInventory& inventory, InputMode mode,
                                                 kept::SingleEnds::Shared* shared,
                                                 kept::SyllableWalks* walks) {
  SeparatorLayers layers = fused_layers(text, mode);
  ShadowLattice lattice;
  lattice.shadow = std::move(layers.text);
  lattice.raw_offsets = std::move(layers.offsets);
  lattice.separators = std::move(layers.separators);
  lattice.hyphen_runs = std::move(layers.hyphen_runs);
  // Trailing spaces are consumed with the span that ends the buffer.
  if (mode == InputMode::Tps && !lattice.raw_offsets.empty()) {
    const std::size_t last = std::min(lattice.raw_offsets.back(), text.size());
    if (text.substr(last).find_first_not_of(' ') == std::string_view::npos) {
      lattice.raw_offsets.back() = text.size();
    }
  }
  if (mode == InputMode::Tl || mode == InputMode::Poj) {
    romanised_edges(lattice, inventory, mode, walks);
  } else {
    kept::SingleEnds memo(shared);
    std::vector<std::size_t> queue{0};
    std::vector<bool> visited(lattice.shadow.size() + 1);
    visited[0] = true;
    std::vector<std::size_t> ends;  // one buffer for every position's walk
    for (std::size_t i = 0; i < queue.size(); ++i) {
      const std::size_t position = queue[i];
      syllabifier::valid_span_endings_lowered_with_barriers_into(
          lattice.shadow, position, inventory, mode, 8, lattice.separators, memo, ends);
      for (const std::size_t end : ends) {
        lattice.edges.emplace_back(position, end);
        if (end < visited.size() && !visited[end]) {
          visited[end] = true;
          queue.push_back(end);
        }
      }
    }
    std::sort(lattice.edges.begin(), lattice.edges.end());
    lattice.edges.erase(std::unique(lattice.edges.begin(), lattice.edges.end()),
                        lattice.edges.end());
  }
  lattice.one_syllable_segments =
      syllabifier::one_syllable_segments(lattice.shadow, inventory, mode, lattice.separators);
  return lattice;
}

}  // namespace hoana::composing::shadow
