// The edge lookups of one input mode's spans, kept across lattices by everything their keys
// read: the span's text and separators and, in the romanised modes, the separator it starts
// at, the double hyphens before its syllables and the one-syllable segments inside it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/composing/edges.h"
#include "engine/text/text_map.h"

namespace hoana::composing::kept {

using EdgeKeys = text::TextMap<std::optional<continuous::EdgeLookup>>;

// The lookup of one edge by its kept key, made and kept when missing; context: a buffer for
// the key, kept by the caller so that one serves every edge.
continuous::EdgeRef edge_ref(const shadow::ShadowLattice& lattice, std::size_t start,
                             std::size_t end, shadow::InputMode mode, EdgeKeys& keys,
                             std::string& context);

// One per edge of the lattice, in its order, taken from keys or made and kept there.
continuous::EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, shadow::InputMode mode,
                                     EdgeKeys& keys);

// The text of a span with the separators inside it and at its end, in place of out's text.
void put_span_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                      std::string& out);

}  // namespace hoana::composing::kept
