// The last walk of one thread's lattice in one input mode, so that the next key looks up again
// only the spans that end where its text changed: typing on reads the same spans as the key
// before, up to the last few syllables.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/composing/edges.h"
#include "engine/composing/kept/edge_keys.h"
#include "engine/composing/kept/walk_reads.h"
#include "engine/composing/shadow.h"

namespace hoana::composing::kept {

class LastWalk {
 public:
  // The edge lookups and reads of lattice: those of the edges ending where the kept lattice
  // reads the same taken from it, the rest looked up in keys and left unknown. The kept reads
  // must point into maps that were not cleared since: call forget() whenever they are.
  continuous::EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, shadow::InputMode mode,
                                       EdgeKeys& keys, std::vector<EdgeRead>& reads) const;
  // Keeps the lattice, its lookups and what its walk read.
  void keep(const shadow::ShadowLattice& lattice, const continuous::EdgeLookups& lookups,
            std::vector<EdgeRead> reads);
  void forget();
  // Starts from the walk of other rows, less the reads that `stale` tells apart (by the read
  // and its edge): what those rows read that these might read otherwise.
  void seed(const LastWalk& from,
            const std::function<bool(const EdgeRead&, const continuous::EdgeRef&)>& stale);
  bool kept() const { return kept_; }

 private:
  bool kept_ = false;
  shadow::ShadowLattice lattice_;
  std::vector<continuous::EdgeRef> refs_;
  std::vector<EdgeRead> reads_;
};

// The shadow position before which an edge of next reads exactly what the same edge of last
// read (text, raw offsets, separators, hyphens, segments, the character after its end); 0 when
// the two share nothing.
std::size_t unchanged_before(const shadow::ShadowLattice& last, const shadow::ShadowLattice& next);

}  // namespace hoana::composing::kept
