/*
 * Gives each lattice edge the toneless text and key it is looked up by, and its place in the raw
 * text. Spans are checked and keyed in the shadow; only the finished reference carries raw
 * offsets.
 */
#include "engine/composing/edges.h"

#include "engine/text/utf8.h"

namespace hoana::composing::continuous {

std::optional<EdgeLookup> edge_lookup(const shadow::ShadowLattice& lattice, std::size_t start,
                                      std::size_t end, shadow::InputMode mode) {
  const std::string& s = lattice.shadow;
  if (start >= end || end > s.size() || !text::utf8::is_boundary(s, start) ||
      !text::utf8::is_boundary(s, end)) {
    return std::nullopt;
  }
  std::string toneless = shadow::strip_tones_for_mode(s.substr(start, end - start), mode);
  // A span made of tones alone leaves nothing to look up.
  if (toneless.empty()) return std::nullopt;
  std::optional<shadow::SpanKey> key = shadow::span_key(
      s, start, end, mode, lattice.separators, lattice.hyphen_runs, lattice.one_syllable_segments);
  if (!key) return std::nullopt;
  return EdgeLookup{std::move(toneless), std::move(*key)};
}

EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, shadow::InputMode mode) {
  EdgeLookups out;
  out.edges.reserve(lattice.edges.size());
  for (const auto& [start, end] : lattice.edges) {
    EdgeRef ref;
    if (std::optional<EdgeLookup> own = edge_lookup(lattice, start, end, mode)) {
      // own is a deque because growth at its back leaves earlier elements in place; a vector would
      // move them and break the stored pointers. A copy of the result would still point into the
      // original's deque.
      ref = {&out.own.emplace_back(std::move(*own)),
             static_cast<std::uint32_t>(lattice.raw_offsets[start]),
             static_cast<std::uint32_t>(lattice.raw_offsets[end])};
    }
    // An edge without a key still gets an entry, so index i here is edge i of the lattice.
    out.edges.push_back(ref);
  }
  return out;
}

}  // namespace hoana::composing::continuous
