/*
 * Gives every edge of a lattice a reference to a lookup that equal spans share. Keys count offsets
 * from the span's start, so a span that moves finds its entry again. Its raw offsets do change
 * with position, so they go into the reference beside the kept value.
 */
#include "engine/composing/kept/edge_keys.h"

#include <algorithm>

#include "engine/composing/kept/key_text.h"
#include "engine/text/utf8.h"

namespace hoana::composing::kept {

namespace {

// For a span cd from 2 to 4 with separators at both ends, neither neutral, the key in Tl is cd, a
// zero byte, then 2,|Ss|.
void put_edge_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                      shadow::InputMode mode, std::string& out) {
  put_span_context(lattice, start, end, out);
  if (mode != shadow::InputMode::Tl && mode != shadow::InputMode::Poj) return;
  const auto& separators = lattice.separators;
  out += '|';
  // The capital tells a separator at the start from one inside the span.
  if (start != 0 && std::find(separators.begin(), separators.end(), start) != separators.end()) {
    out += shadow::neutral_tone_at(lattice.hyphen_runs, start) ? 'N' : 'S';
  }
  for (const std::size_t p : separators) {
    if (start < p && p <= end) out += shadow::neutral_tone_at(lattice.hyphen_runs, p) ? 'n' : 's';
  }
  out += '|';
  for (const auto& [first, second] : lattice.one_syllable_segments) {
    if (first >= start && second <= end) {
      put_digits(out, first - start);
      out += '-';
      put_number(out, second - start);
    }
  }
}

}  // namespace

void put_span_context(const shadow::ShadowLattice& lattice, std::size_t start, std::size_t end,
                      std::string& out) {
  out.assign(lattice.shadow, start, end - start);
  out += '\0';
  for (const std::size_t s : lattice.separators) {
    if (start < s && s <= end) put_number(out, s - start);
  }
}

continuous::EdgeRef edge_ref(const shadow::ShadowLattice& lattice, std::size_t start,
                             std::size_t end, shadow::InputMode mode, EdgeKeys& keys,
                             std::string& context) {
  const std::string& s = lattice.shadow;
  // Such a span has no key (as edge_lookup finds).
  if (start >= end || end > s.size() || !text::utf8::is_boundary(s, start) ||
      !text::utf8::is_boundary(s, end)) {
    return {};
  }
  put_edge_context(lattice, start, end, mode, context);
  // An empty result is kept too, so a failed lookup isn't repeated. The reference returned points
  // into keys and can't outlive the entry.
  const std::optional<continuous::EdgeLookup>& kept =
      kept_value(keys, context, [&] { return continuous::edge_lookup(lattice, start, end, mode); });
  if (!kept) return {};
  // end may equal the shadow's size, so raw_offsets must have an entry past the last byte.
  return {&*kept, static_cast<std::uint32_t>(lattice.raw_offsets[start]),
          static_cast<std::uint32_t>(lattice.raw_offsets[end])};
}

continuous::EdgeLookups edge_lookups(const shadow::ShadowLattice& lattice, shadow::InputMode mode,
                                     EdgeKeys& keys) {
  continuous::EdgeLookups out;
  out.edges.reserve(lattice.edges.size());
  std::string context;
  for (const auto& [start, end] : lattice.edges) {
    // A span without a lookup adds an empty reference, which keeps out.edges in step with
    // lattice.edges.
    out.edges.push_back(edge_ref(lattice, start, end, mode, keys, context));
  }
  return out;
}

}  // namespace hoana::composing::kept
