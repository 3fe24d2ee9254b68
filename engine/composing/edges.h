// The edges of a lattice as the walk reads them: each span's text without tones and its key,
// where it lies in the raw text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/composing/shadow.h"

namespace hoana::composing::continuous {

struct EdgeLookup {
  std::string toneless;  // the span without tones
  shadow::SpanKey key;
};

// One lattice edge's lookup where the span lies in the raw text; no lookup when the span has
// no key.
struct EdgeRef {
  const EdgeLookup* lookup = nullptr;
  std::uint32_t raw_start = 0;
  std::uint32_t raw_end = 0;
};

// The lookups of a lattice's edges, in its order. They point into kept keys, or into `own`
// when nothing is kept: read them while both live.
struct EdgeLookups {
  std::vector<EdgeRef> edges;
  std::deque<EdgeLookup> own;
};

// None when the span has no key or does not lie on character boundaries.
std::optional<EdgeLookup> edge_lookup(const shadow::ShadowLattice& lattice, std::size_t start,
                                      std::size_t end, shadow::InputMode mode);

// One per edge of the lattice, in its order, each made here.
EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, shadow::InputMode mode);

}  // namespace hoana::composing::continuous
