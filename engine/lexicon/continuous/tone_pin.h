// What the user typed about tones over a span of continuous input (tone marks on phonetic
// symbols, neutral-tone hyphens, spans that must stay one syllable), and whether a dictionary
// reading found by key honours it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/phonetics/input_mode.h"

namespace hoana::lexicon::continuous {

// The tone a typed syllable asks for: one digit, "no mark typed" (tone 1 or 4 in phonetic
// symbols), or anything.
class ToneRequirement {
 public:
  enum class Kind : std::uint8_t { Digit, Unmarked, Any };

  // digit is '1' to '9'.
  static ToneRequirement tone(char digit) { return {Kind::Digit, digit}; }
  static ToneRequirement unmarked() { return {Kind::Unmarked, 0}; }
  static ToneRequirement any() { return {Kind::Any, 0}; }

  Kind kind() const { return kind_; }
  char digit() const { return digit_; }
  // Whether a syllable of tone digit `tone` satisfies the requirement.
  bool accepts(char tone) const;

  bool operator==(const ToneRequirement&) const = default;

 private:
  ToneRequirement(Kind kind, char digit) : kind_(kind), digit_(digit) {}
  Kind kind_;
  char digit_;
};

// A syllable of the reading must end `offset` bytes into the key's symbols (after "tps:",
// tone marks removed) and carry `tone`.
struct TpsClose {
  std::uint64_t offset = 0;
  ToneRequirement tone = ToneRequirement::any();
  bool operator==(const TpsClose&) const = default;
};

class TonePin {
 public:
  // No constraint.
  struct Free {
    bool operator==(const Free&) const = default;
  };
  // Phonetic-symbol input: key is "tps:" + the typed symbols, tone marks included.
  struct Symbols {
    std::string key;
    std::vector<TpsClose> tones;
    bool operator==(const Symbols&) const = default;
  };
  // Whether the reading's syllable that starts at `offset` in the typed text is neutral-tone.
  struct NeutralPin {
    std::uint64_t offset = 0;
    bool neutral = false;
    bool operator==(const NeutralPin&) const = default;
  };
  // No syllable of the reading may end strictly between low and high.
  struct Barrier {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Barrier&) const = default;
  };
  // Romanised input: the typed text of the span; mode 0 Tâi-lô, 1 Pe̍h-ōe-jī.
  struct Latin {
    std::string typed;
    std::vector<NeutralPin> neutral_pins;
    std::vector<Barrier> barriers;
    phonetics::InputMode mode = phonetics::InputMode::Tl;
    bool operator==(const Latin&) const = default;
  };
  using Variant = std::variant<Free, Symbols, Latin>;

  TonePin() = default;
  // Implicit: a pin is any one of its variants.
  TonePin(Free v) : value_(v) {}
  TonePin(Symbols v) : value_(std::move(v)) {}
  TonePin(Latin v) : value_(std::move(v)) {}

  const Variant& value() const { return value_; }
  bool is_free() const { return std::holds_alternative<Free>(value_); }

  // reading: a stored Tâi-lô reading. key: the dictionary key it was found under (for phonetic
  // symbols it may differ from the typed key in ambiguous symbols); none uses the pin's own.
  bool admits(std::optional<std::string_view> key, std::string_view reading) const;
  // The same test for a user word's roman text as typed in input_mode.
  bool admits_custom(std::string_view roman, phonetics::InputMode input_mode) const;

  bool operator==(const TonePin&) const = default;
  // Appends a text that two pins leave alike only when they are equal.
  void append_identity(std::string& out) const;

 private:
  Variant value_;
};

}  // namespace hoana::lexicon::continuous
