#include <algorithm>
#include <vector>

#include "engine/composing/shadow.h"

namespace hoana::composing::shadow {

ShadowLattice build_shadow_lattice_with_barriers(std::string_view text,
                                                 const SyllableInventory& inventory, InputMode mode,
                                                 syllabifier::SingleEnds::Shared* shared) {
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
  syllabifier::SingleEnds memo(shared);
  std::vector<std::size_t> queue{0};
  std::vector<bool> visited(lattice.shadow.size() + 1);
  visited[0] = true;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::size_t position = queue[i];
    for (const std::size_t end : syllabifier::valid_span_endings_lowered_with_barriers(
             lattice.shadow, position, inventory, mode, 8, lattice.separators, memo)) {
      lattice.edges.emplace_back(position, end);
      if (end < visited.size() && !visited[end]) {
        visited[end] = true;
        queue.push_back(end);
      }
    }
  }
  std::sort(lattice.edges.begin(), lattice.edges.end());
  lattice.edges.erase(std::unique(lattice.edges.begin(), lattice.edges.end()), lattice.edges.end());
  lattice.one_syllable_segments =
      syllabifier::one_syllable_segments(lattice.shadow, inventory, mode, lattice.separators);
  return lattice;
}

}  // namespace hoana::composing::shadow
