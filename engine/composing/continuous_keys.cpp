/*
 * Builds the dictionary keys for the beginnings of a text. The text becomes a shadow lattice whose
 * edges are possible spans, and the edges that leave the start are turned into keys. Short
 * one-syllable readings are first weighed against the longest one, to leave out beginnings that
 * merely cut a syllable short. Keys, boundaries and tone pins are filled together, so the same
 * index means the same span in all three.
 */
#include "engine/composing/continuous_keys.h"

#include <algorithm>

#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"

namespace hoana::composing {

namespace shadow {

namespace {

// Looks at everything from e to the end, not just at the next character.
bool has_tone_digit_after(std::string_view shadow, std::size_t e) {
  return std::any_of(shadow.begin() + static_cast<std::ptrdiff_t>(e), shadow.end(),
                     [](char c) { return c >= '1' && c <= '9'; });
}

bool has_tone_mark_after(std::string_view shadow, std::size_t e) {
  // Walks code points and not bytes, since the phonetic tone marks take more than one byte in
  // UTF-8.
  for (auto item : phonetics::unicode::code_points(shadow.substr(e))) {
    if (phonetics::tps::is_tps_tone_mark(item.code_point)) return true;
  }
  return false;
}

// Whether the shorter one-syllable reading ending at e is keyed beside the longest one.
bool keys_short_syllable(const ShadowLattice& lattice, std::size_t e, std::size_t longest,
                         InputMode mode, const SyllableInventory& inventory) {
  const auto& edges = lattice.edges;
  // An edge that starts later and ends at e shows that e is also a boundary in another division of
  // the text. With edges 0-2, 0-3, 1-2 and 2-5 and e at 2, the edge 1-2 reaches it and 2-5
  // continues from it, so the short reading is accepted.
  const bool reached_otherwise = std::any_of(edges.begin(), edges.end(), [&](const auto& edge) {
    return edge.first != 0 && edge.second == e;
  });
  bool accepted = false;
  if (reached_otherwise) {
    const bool continues =
        std::any_of(edges.begin(), edges.end(), [&](const auto& edge) { return edge.first == e; });
    const bool separator_after = std::any_of(lattice.separators.begin(), lattice.separators.end(),
                                             [&](std::size_t s) { return s > e; });
    if (continues) {
      accepted = true;
    } else if (mode == InputMode::English) {
      accepted = true;
    } else if (mode == InputMode::Tps) {
      // Nothing continues from e here, so a later tone or separator speaks against ending the
      // syllable at this point.
      accepted = !has_tone_mark_after(lattice.shadow, e) && !separator_after;
    } else {
      accepted = !has_tone_digit_after(lattice.shadow, e) && !separator_after;
    }
  }
  if (accepted || mode != InputMode::Tps) return accepted;
  // A second chance in phonetic symbols: a syllable from e that reaches past the longest one.
  const std::vector<std::size_t> onward = syllabifier::valid_span_endings_lowered_with_barriers(
      lattice.shadow, e, inventory, mode, 1, lattice.separators);
  // With the longest reading ending at 3, a syllable from e that ends at 5 counts; one that ends
  // at 3 gains nothing over the longest reading.
  return std::any_of(onward.begin(), onward.end(), [&](std::size_t end) { return end > longest; });
}

}  // namespace

ContinuousKeys build_continuous_keys(std::string_view text, const SyllableInventory& inventory,
                                     InputMode mode, const KeptSpanKey& kept,
                                     kept::SyllableWalks* walks) {
  ContinuousKeys out;
  out.lattice = build_shadow_lattice_with_barriers(text, inventory, mode, nullptr, walks);
  const ShadowLattice& lattice = out.lattice;
  // The ends a single syllable can reach from the start. The last is taken as the longest, and 0
  // stands for none.
  const std::vector<std::size_t> single = syllabifier::valid_span_endings_lowered_with_barriers(
      lattice.shadow, 0, inventory, mode, 1, lattice.separators);
  const std::size_t longest = single.empty() ? 0 : single.back();
  // At most a key for each edge from the start.
  const auto from_start =
      static_cast<std::size_t>(std::count_if(lattice.edges.begin(), lattice.edges.end(),
                                             [](const auto& edge) { return edge.first == 0; }));
  out.keys.reserve(from_start);
  out.key_boundaries.reserve(from_start);
  out.tone_pins.reserve(from_start);
  for (const auto& [start, e] : lattice.edges) {
    // A key has to start at the beginning, cover at least one byte and end between whole
    // characters of the shadow.
    if (start != 0 || e < 1 || e > lattice.shadow.size() ||
        !text::utf8::is_boundary(lattice.shadow, e)) {
      continue;
    }
    const bool one_syllable = std::find(single.begin(), single.end(), e) != single.end();
    // The longest syllable and spans of several syllables skip this test.
    if (one_syllable && e != longest &&
        !keys_short_syllable(lattice, e, longest, mode, inventory)) {
      continue;
    }
    std::optional<SpanKey> key;
    // A kept key is copied, so what keeps it stays intact when the parts are moved out below.
    // Without a lookup, or when it finds nothing, the key is built from the lattice.
    if (const SpanKey* known = kept ? kept(lattice, e) : nullptr) {
      key = *known;
    } else {
      key = span_key(lattice.shadow, 0, e, mode, lattice.separators, lattice.hyphen_runs,
                     lattice.one_syllable_segments);
    }
    // Skipped before the first push, which keeps the three lists the same length.
    if (!key) continue;
    // The key's text comes from the shadow but its span counts raw bytes, so the end goes through
    // raw_offsets: a shadow end of 5 that maps to 6 gives the span 0 to 6.
    out.keys.push_back(
        {{0, static_cast<std::uint32_t>(lattice.raw_offsets[e])}, std::move(key->key)});
    out.key_boundaries.push_back(std::move(key->key_boundaries));
    out.tone_pins.push_back(std::move(key->tone_pin));
  }
  return out;
}

}  // namespace shadow

namespace requests {

std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, std::string>>
build_continuous_keys_with_inventory(std::string_view text,
                                     const syllabifier::SyllableInventory& inventory,
                                     phonetics::InputMode mode) {
  return shadow::build_continuous_keys(text, inventory, mode).keys;
}

}  // namespace requests
}  // namespace hoana::composing
