// The shadow of continuous input: the raw buffer in canonical lower case without tone
// diacritics and separators, with a map back to raw byte offsets and the separators it had;
// the lattice of syllable spans over it and the lookup keys of the spans from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/composing/syllabifier.h"
#include "engine/lexicon/continuous/tone_pin.h"

namespace hoana::composing::shadow {

using phonetics::InputMode;
using syllabifier::Segment;
using syllabifier::SyllableInventory;
// Entry k is the raw offset that boundary k of the derived text corresponds to.
using OffsetMap = std::vector<std::size_t>;
// (position, number of separators typed in a row there).
using HyphenRun = std::pair<std::size_t, std::size_t>;

struct MappedText {
  std::string text;
  OffsetMap offsets;
};

struct StrippedText {
  std::string text;
  OffsetMap offsets;
  std::vector<HyphenRun> runs;
};

struct SeparatorLayers {
  std::string text;
  OffsetMap offsets;
  std::vector<std::size_t> separators;  // ascending, unique
  std::vector<HyphenRun> hyphen_runs;
};

struct ShadowLattice {
  std::string shadow;
  OffsetMap raw_offsets;                // shadow boundary -> raw offset
  std::vector<std::size_t> separators;  // ascending, unique shadow positions
  std::vector<HyphenRun> hyphen_runs;
  std::vector<std::pair<std::size_t, std::size_t>> edges;  // (start, end), ascending
  std::vector<Segment> one_syllable_segments;
};

struct SpanKey {
  std::string key;                          // namespace prefix + key text
  std::vector<std::size_t> key_boundaries;  // byte indexes into key, prefix included
  lexicon::continuous::TonePin tone_pin;
};

struct ContinuousKeys {
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, std::string>> keys;
  std::vector<std::vector<std::size_t>> key_boundaries;
  std::vector<lexicon::continuous::TonePin> tone_pins;
  ShadowLattice lattice;
};

// "tl:", "poj:", "tps:"; English is looked up as Tâi-lô.
std::string_view namespace_prefix(InputMode mode);

// ASCII lower case, ㆳ read as ㆪ.
std::string lookup_form(std::string_view text);
// Decomposed, tone diacritics dropped, lower case, o͘ and the nasal marks spelled out.
MappedText canonicalize_poj_shadow(std::string_view text, InputMode mode);
MappedText apply_normalize_with_offsets(std::string_view text, const OffsetMap& offsets);
StrippedText strip_char_shadow_with_barriers(std::string_view text, char ch);
SeparatorLayers separator_layers(std::string_view text, InputMode mode);
// Lookup form, canonical shadow and separator layers, offsets leading to the raw text; no
// hyphen runs in phonetic-symbol mode.
SeparatorLayers fused_shadow_with_barriers(std::string_view text, InputMode mode);
// The same keeping the hyphen runs in every mode, as the lattice does.
SeparatorLayers fused_layers(std::string_view text, InputMode mode);
// shared: syllable ends kept from earlier lattices over the same inventory, or none. walks: the
// walks of the last lattice over the same inventory and mode, taken where they read the same
// and then replaced by this lattice's, or none.
ShadowLattice build_shadow_lattice_with_barriers(std::string_view text,
                                                 const SyllableInventory& inventory, InputMode mode,
                                                 kept::SingleEnds::Shared* shared = nullptr,
                                                 kept::SyllableWalks* walks = nullptr);

std::string strip_tones_for_mode(std::string_view text, InputMode mode);
// Two or more hyphens in a row before the syllable at `position` mark it neutral-tone.
bool neutral_tone_at(const std::vector<HyphenRun>& hyphen_runs, std::size_t position);
// The separators s with start < s <= end, as s - start.
std::vector<std::size_t> span_local_barriers(const std::vector<std::size_t>& separators,
                                             std::size_t start, std::size_t end);
std::optional<SpanKey> span_key(std::string_view text, std::size_t start, std::size_t end,
                                InputMode mode, const std::vector<std::size_t>& separators,
                                const std::vector<HyphenRun>& hyphen_runs,
                                const std::vector<Segment>& segments);
std::optional<SpanKey> whole_buffer_span_key(std::string_view text, InputMode mode,
                                             const SyllableInventory* inventory);
// The toneless key a custom-dictionary reading is filed under.
std::optional<std::string> custom_toneless_key(std::string_view text, InputMode mode);
// The key of a lattice's span (0, end) that a caller keeps, or null to make it here.
using KeptSpanKey = std::function<const SpanKey*(const ShadowLattice& lattice, std::size_t end)>;
// walks: as for build_shadow_lattice_with_barriers.
ContinuousKeys build_continuous_keys(std::string_view text, const SyllableInventory& inventory,
                                     InputMode mode, const KeptSpanKey& kept = {},
                                     kept::SyllableWalks* walks = nullptr);

}  // namespace hoana::composing::shadow
