#include <algorithm>
#include <vector>

#include "engine/composing/shadow.h"

namespace hoana::composing::shadow {

namespace {

// A romanised walk reads this many bytes past the furthest position it goes on from: a syllable
// of at most 10 bytes and the byte after its end.
constexpr std::size_t kWalkReadsPast = 11;

}  // namespace

ShadowLattice build_shadow_lattice_with_barriers(std::string_view text,
                                                 const SyllableInventory& inventory, InputMode mode,
                                                 syllabifier::SingleEnds::Shared* shared,
                                                 KeptWalks* walks) {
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
  if (mode != InputMode::Tl && mode != InputMode::Poj) walks = nullptr;
  std::vector<Segment> segments;
  // Kept walks from a position are taken only when everything they read lies before `same`,
  // inside both shadows.
  std::size_t same = 0;
  if (walks != nullptr) {
    segments =
        syllabifier::one_syllable_segments(lattice.shadow, inventory, mode, lattice.separators);
    if (walks->separators == lattice.separators && walks->segments == segments) {
      const std::string& a = walks->shadow;
      const std::string& b = lattice.shadow;
      same = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                      a.begin());
      // The walks read whether the shadow ends: within either shadow's last bytes they may not.
      same = std::min({same, a.size(), b.size()});
    }
  }
  std::vector<std::optional<std::vector<std::size_t>>> walked;
  if (walks != nullptr) walked.resize(lattice.shadow.size() + 1);
  syllabifier::SingleEnds memo(shared);
  if (walks != nullptr) {
    for (std::size_t p = 0; p < walks->single.size() && p + kWalkReadsPast < same; ++p) {
      if (walks->single[p] != 0) memo.put(p, walks->single[p] & ~syllabifier::SingleEnds::Mask{1});
    }
  }
  std::vector<std::size_t> queue{0};
  std::vector<bool> visited(lattice.shadow.size() + 1);
  visited[0] = true;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::size_t position = queue[i];
    std::vector<std::size_t> ends;
    bool taken = false;
    if (walks != nullptr && position < walks->ends.size() && walks->ends[position]) {
      const std::vector<std::size_t>& kept = *walks->ends[position];
      const std::size_t far = kept.empty() ? position : std::max(position, kept.back());
      if (far + kWalkReadsPast < same) {
        ends = kept;
        taken = true;
      }
    }
    if (!taken) {
      ends = syllabifier::valid_span_endings_lowered_with_barriers(
          lattice.shadow, position, inventory, mode, 8, lattice.separators, memo);
    }
    for (const std::size_t end : ends) {
      lattice.edges.emplace_back(position, end);
      if (end < visited.size() && !visited[end]) {
        visited[end] = true;
        queue.push_back(end);
      }
    }
    if (walks != nullptr) walked[position] = std::move(ends);
  }
  if (walks != nullptr) {
    walks->shadow = lattice.shadow;
    walks->separators = lattice.separators;
    walks->segments = std::move(segments);
    walks->ends = std::move(walked);
    walks->single = memo.known();
  }
  std::sort(lattice.edges.begin(), lattice.edges.end());
  lattice.edges.erase(std::unique(lattice.edges.begin(), lattice.edges.end()), lattice.edges.end());
  lattice.one_syllable_segments =
      syllabifier::one_syllable_segments(lattice.shadow, inventory, mode, lattice.separators);
  return lattice;
}

}  // namespace hoana::composing::shadow
