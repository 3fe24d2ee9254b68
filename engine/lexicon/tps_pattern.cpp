/*
 * Expands a typed key into slots_, one slot of alternatives per character, and runs it as an
 * automaton over the bytes of stored keys. After construction the pattern is not changed: progress
 * lives in the PatternState passed in and returned, so a walk can branch from one state without
 * copying the pattern. A caller begins with start, feeds bytes one at a time to accept, and asks
 * is_match where a key ends. The free functions work on text directly, one character at a time.
 */
#include "engine/lexicon/tps_pattern.h"

#include <algorithm>

#include "engine/phonetics/tps.h"
#include "engine/phonetics/tps_ambiguity.h"
#include "engine/phonetics/unicode.h"

namespace hoana::lexicon::tps_pattern {
namespace {

using phonetics::tps_ambiguity::tps_ambiguity_family;
using Kind = PatternState::Kind;

constexpr std::uint8_t kAllLive = 0xFF;
constexpr std::uint8_t kIdBytes = 4;

std::string utf8_of(char32_t c) {
  std::string out;
  phonetics::unicode::append_utf8(out, c);
  return out;
}

PatternState in_slot(std::uint32_t slot, std::uint8_t position, std::uint8_t live) {
  return {Kind::InSlot, slot, position, live, 0};
}
PatternState of_kind(Kind kind) { return {kind, 0, 0, 0, 0}; }

}  // namespace

TpsKeyPattern::TpsKeyPattern(std::string_view key, PatternMode mode,
                             std::span<const std::size_t> restricted_offsets)
    : mode_(mode) {
  const phonetics::unicode::CodePoints chars(key);
  for (auto it = chars.begin(); it != chars.end(); ++it) {
    const auto [c, offset, length] = *it;
    // Bytes as typed, so that a byte that is not UTF-8 still matches itself.
    std::string typed(key.substr(offset, length));
    Slot slot;
    const auto family = tps_ambiguity_family(c);
    if (family) {
      auto next = it;
      ++next;
      const bool restricted =
          (next != chars.end() && phonetics::tps::is_tps_tone_mark((*next).code_point)) ||
          std::find(restricted_offsets.begin(), restricted_offsets.end(), offset) !=
              restricted_offsets.end();
      for (const auto& member : *family) {
        if (!restricted || member.final_form) slot.alternatives.push_back(utf8_of(member.symbol));
      }
      // The final-form filter can drop the very symbol that was typed. It is put back here, so the
      // pattern still accepts the key as typed.
      if (std::find(slot.alternatives.begin(), slot.alternatives.end(), typed) ==
          slot.alternatives.end()) {
        slot.alternatives.push_back(std::move(typed));
      }
    } else {
      slot.alternatives.push_back(std::move(typed));
    }
    slots_.push_back(std::move(slot));
  }
}

PatternState TpsKeyPattern::start() const {
  // An empty key leaves nothing to read, so the walk starts out matched. ExactWithId still needs
  // the separator and id; it starts at slot 0, which then equals slots_.size() and takes the
  // end-of-pattern branch in accept.
  if (slots_.empty() && mode_ != PatternMode::ExactWithId) return of_kind(Kind::Matched);
  return in_slot(0, 0, kAllLive);
}

PatternState TpsKeyPattern::accept(const State& s, std::uint8_t byte) const {
  switch (s.kind) {
    case Kind::InSlot: {
      // A slot index one past the end means the whole key has been read. This must be tested
      // before slots_ is indexed below.
      if (s.slot >= slots_.size()) {
        switch (mode_) {
          case PatternMode::Exact:
            return of_kind(Kind::Dead);
          case PatternMode::ExactWithId:
            return byte == 0xFF ? State{Kind::AfterSeparator, 0, 0, 0, 0} : of_kind(Kind::Dead);
          case PatternMode::Prefix:
            return of_kind(Kind::Matched);
        }
        return of_kind(Kind::Dead);
      }
      const auto& alternatives = slots_[s.slot].alternatives;
      std::uint8_t agreeing = 0;
      // Alternatives can share leading bytes, so they are followed together. With ㄅ (E3 84 85) and
      // ㆴ (E3 86 B4) in that order, E3 leaves live at 0b11, 86 leaves 0b10, and B4 completes the
      // second and moves on to the next slot.
      for (std::size_t i = 0; i < alternatives.size(); ++i) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (i % 8));
        const std::string& alt = alternatives[i];
        if ((s.live & bit) == 0 || s.position >= alt.size() ||
            static_cast<std::uint8_t>(alt[s.position]) != byte) {
          continue;
        }
        // Returning at the first completed alternative loses nothing, as no UTF-8 character is a
        // prefix of another.
        if (s.position + 1u == alt.size()) return in_slot(s.slot + 1, 0, kAllLive);
        agreeing |= bit;
      }
      if (agreeing == 0) return of_kind(Kind::Dead);
      return in_slot(s.slot, static_cast<std::uint8_t>(s.position + 1), agreeing);
    }
    case Kind::AfterSeparator:
      // Id bytes may have any value, 0xFF included; only their number counts, and a fifth one ends
      // in Dead.
      if (s.count < kIdBytes) {
        return {Kind::AfterSeparator, 0, 0, 0, static_cast<std::uint8_t>(s.count + 1)};
      }
      return of_kind(Kind::Dead);
    case Kind::Matched:
      return mode_ == PatternMode::Prefix ? s : of_kind(Kind::Dead);
    case Kind::Dead:
      break;
  }
  return of_kind(Kind::Dead);
}

bool TpsKeyPattern::is_match(const State& s) const {
  switch (mode_) {
    case PatternMode::Exact:
      return (s.kind == Kind::InSlot && s.slot == slots_.size() && s.position == 0) ||
             s.kind == Kind::Matched;
    case PatternMode::ExactWithId:
      return s.kind == Kind::AfterSeparator && s.count == kIdBytes;
    case PatternMode::Prefix:
      return s.kind == Kind::Matched;
  }
  return false;
}

std::uint32_t substitution_count(std::string_view a, std::string_view b) {
  std::uint32_t count = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t la = phonetics::unicode::decode_at(a, i).length;
    const std::size_t lb = phonetics::unicode::decode_at(b, j).length;
    if (a.substr(i, la) != b.substr(j, lb)) ++count;
    // Each side advances by its own character's length, so characters of unequal byte length stay
    // aligned: "ㄅa" against "ba" counts 1.
    i += la;
    j += lb;
  }
  return count;
}

bool has_ambiguous_symbol(std::string_view text) {
  for (const auto item : phonetics::unicode::CodePoints(text)) {
    if (tps_ambiguity_family(item.code_point)) return true;
  }
  return false;
}

}  // namespace hoana::lexicon::tps_pattern
