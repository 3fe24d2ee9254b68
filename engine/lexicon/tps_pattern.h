// Matching typed phonetic symbols against stored keys: a phonetic-symbol keyboard has one key
// for each initial and the final it shares a letter with (ㄅ and ㆴ, ㄇ and ㆬ, …), so a typed
// symbol also stands for the other members of its ambiguity family. TpsKeyPattern is the
// automaton that walks a key set and accepts every key that differs from the typed one only in
// such substitutions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::lexicon::tps_pattern {

enum class PatternMode : std::uint8_t {
  Exact = 0,        // exactly the pattern (syllable keys)
  ExactWithId = 1,  // the pattern, 0xFF and four id bytes (dictionary keys of one reading)
  Prefix = 2,       // the pattern and at least one more byte
};

// The alternatives for one character of the key, each the UTF-8 bytes of one character. The
// live mask tells eight apart; a family never has more than three.
struct Slot {
  std::vector<std::string> alternatives;

  bool operator==(const Slot&) const = default;
};

struct PatternState {
  enum class Kind : std::uint8_t { InSlot, AfterSeparator, Matched, Dead };

  Kind kind = Kind::Dead;
  std::uint32_t slot = 0;     // InSlot: the slot being matched
  std::uint8_t position = 0;  // InSlot: bytes of the slot read so far
  std::uint8_t live = 0;      // InSlot: bit (i mod 8) while alternative i still agrees
  std::uint8_t count = 0;     // AfterSeparator: id bytes read after the 0xFF

  bool operator==(const PatternState&) const = default;
};

class TpsKeyPattern {
 public:
  using State = PatternState;

  // A character is read as syllable-final (its initial forms that were not typed are dropped)
  // when a phonetic-symbol tone mark follows it or when it starts at one of restricted_offsets
  // (byte offsets into key).
  TpsKeyPattern(std::string_view key, PatternMode mode,
                std::span<const std::size_t> restricted_offsets = {});

  State start() const;
  State accept(const State& state, std::uint8_t byte) const;
  bool is_match(const State& state) const;
  bool can_match(const State& state) const { return state.kind != State::Kind::Dead; }

  const std::vector<Slot>& slots() const { return slots_; }
  PatternMode mode() const { return mode_; }

 private:
  std::vector<Slot> slots_;
  PatternMode mode_;
};

// The number of character positions at which a and b differ, up to the end of the shorter.
std::uint32_t substitution_count(std::string_view a, std::string_view b);

// True when some character of text belongs to a phonetic-symbol ambiguity family.
bool has_ambiguous_symbol(std::string_view text);

}  // namespace hoana::lexicon::tps_pattern
