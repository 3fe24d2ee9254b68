/*
 * Carries lookups and reads from the last walked lattice to the next. Comparing the two gives a
 * position; edges ending before it are copied from the kept lists, the others go through the key
 * map. Once walked, the new lattice is stored with its lookups and reads, which must line up with
 * its edges by index.
 */
#include "engine/composing/kept/last_walk.h"

#include <algorithm>

#include "engine/text/utf8.h"

namespace hoana::composing::kept {

std::size_t unchanged_before(const shadow::ShadowLattice& last, const shadow::ShadowLattice& next) {
  // Separators, hyphen runs and one-syllable segments bound syllables anywhere in the text.
  if (last.separators != next.separators || last.hyphen_runs != next.hyphen_runs ||
      last.one_syllable_segments != next.one_syllable_segments) {
    return 0;
  }
  const std::string& a = last.shadow;
  const std::string& b = next.shadow;
  const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  std::size_t same = static_cast<std::size_t>(differ.first - a.begin());
  // A character cut by the first difference is a changed one.
  while (same > 0 && !(text::utf8::is_boundary(a, same) && text::utf8::is_boundary(b, same))) {
    // Two characters that share their first two bytes and differ in the third bring this from 2
    // down to 0.
    --same;
  }
  // The offset at same counts too, hence one more. The cap at both sizes keeps the comparison
  // below inside next.raw_offsets, whose end it isn't given.
  const std::size_t offsets =
      std::min({same + 1, last.raw_offsets.size(), next.raw_offsets.size()});
  const auto moved = std::mismatch(last.raw_offsets.begin(), last.raw_offsets.begin() + offsets,
                                   next.raw_offsets.begin());
  // Edges ending before this read the same text, separators and raw offsets.
  return std::min(same, static_cast<std::size_t>(moved.first - last.raw_offsets.begin()));
}

continuous::EdgeLookups LastWalk::edge_lookups(const shadow::ShadowLattice& lattice,
                                               shadow::InputMode mode, EdgeKeys& keys,
                                               std::vector<EdgeRead>& reads) const {
  const std::size_t before = kept_ ? unchanged_before(lattice_, lattice) : 0;
  continuous::EdgeLookups out;
  out.edges.reserve(lattice.edges.size());
  reads.assign(lattice.edges.size(), EdgeRead{});
  std::string context;
  // Both edge lists ascend: the kept edges that end before the change come in the same order.
  std::size_t j = 0;
  for (std::size_t i = 0; i < lattice.edges.size(); ++i) {
    const auto edge = lattice.edges[i];
    // With abcd changed to abce and raw offsets alike, before is 3: an edge ending at 2 can be
    // reused, one ending at 3 can't, as the character after it changed.
    if (edge.second < before) {
      while (j < lattice_.edges.size() && lattice_.edges[j] < edge) ++j;
      if (j < lattice_.edges.size() && lattice_.edges[j] == edge) {
        out.edges.push_back(refs_[j]);
        reads[i] = reads_[j];
        continue;
      }
    }
    out.edges.push_back(edge_ref(lattice, edge.first, edge.second, mode, keys, context));
  }
  return out;
}

void LastWalk::keep(const shadow::ShadowLattice& lattice, const continuous::EdgeLookups& lookups,
                    std::vector<EdgeRead> reads) {
  lattice_ = lattice;
  refs_ = lookups.edges;
  reads_ = std::move(reads);
  kept_ = true;
}

void LastWalk::seed(const LastWalk& from,
                    const std::function<bool(const EdgeRead&, const continuous::EdgeRef&)>& stale) {
  *this = from;
  for (std::size_t i = 0; i < reads_.size(); ++i) {
    // Only the read goes back to unknown; the edge's lookup reads no user rows, so it stays.
    if (reads_[i].known && stale(reads_[i], refs_[i])) reads_[i] = EdgeRead{};
  }
}

void LastWalk::forget() {
  // lattice_ keeps its edges while refs_ and reads_ are emptied, so this flag is what stops
  // edge_lookups from indexing them.
  kept_ = false;
  refs_.clear();
  reads_.clear();
}

}  // namespace hoana::composing::kept
