/*
 * Turns one key press into new text for the input before the caret, or into none when the key has
 * no effect. The key is first looked up in a tone table; a hit rewrites the digit at the end of
 * the text, and the remaining letters append a hyphen or an initial. Nothing is kept between
 * calls, so an earlier tone is recognised by the digit it left in the text.
 */
#include "engine/composing/telex.h"

#include "engine/phonetics/unicode.h"

namespace hoana::composing::telex {

namespace {

namespace unicode = phonetics::unicode;

struct ToneKey {
  char key;
  char digit;
  char digit_after_stop;  // after a final h, k, p or t
};

constexpr ToneKey kToneKeys[] = {
    {'d', '5', '5'}, {'q', '9', '9'}, {'v', '2', '8'},
    {'w', '7', '7'}, {'x', '1', '4'}, {'y', '3', '3'},
};

// Folds only ASCII capitals, and returns a pointer into the constant table, which stays valid.
const ToneKey* tone_key(char32_t key) {
  const char32_t lower = key >= 'A' && key <= 'Z' ? key + ('a' - 'A') : key;
  for (const ToneKey& tone : kToneKeys) {
    if (static_cast<char32_t>(tone.key) == lower) return &tone;
  }
  return nullptr;
}

bool is_stop_final(char c) {
  switch (c) {
    case 'h':
    case 'k':
    case 'p':
    case 't':
    case 'H':
    case 'K':
    case 'P':
    case 'T':
      return true;
    default:
      return false;
  }
}

std::optional<std::string> apply_tone(std::string_view before, const ToneKey& tone) {
  if (before.empty() || before.back() == '-') return std::nullopt;
  std::string_view stem = before;
  std::optional<char> old_tone;
  if (unicode::is_ascii_digit(static_cast<unsigned char>(before.back()))) {
    old_tone = before.back();
    stem.remove_suffix(1);
  }
  // The digit depends on the letter under any old digit: x makes "tsia" into "tsia1" but "tsiah8"
  // into "tsiah4". The stem is empty when the text was a lone digit.
  const char digit =
      !stem.empty() && is_stop_final(stem.back()) ? tone.digit_after_stop : tone.digit;
  // The same tone pressed twice changes nothing.
  if (old_tone == digit) return std::nullopt;
  std::string out(stem);
  out.push_back(digit);
  return out;
}

}  // namespace

std::optional<std::string> apply_telex_key(std::string_view before, std::string_view key,
                                           phonetics::InputMode mode) {
  if (key.empty()) return std::nullopt;
  const unicode::Decoded first = unicode::decode_at(key, 0);
  // A key of several characters is refused whole.
  if (first.length != key.size()) return std::nullopt;
  const char32_t c = first.code_point;
  if (const ToneKey* tone = tone_key(c)) return apply_tone(before, *tone);
  const bool poj = mode == phonetics::InputMode::Poj;
  switch (c) {
    case 'f':
    case 'F':
      if (before.empty()) return std::nullopt;
      return std::string(before) + "-";
    case 'z':
      return std::string(before) + (poj ? "ch" : "ts");
    case 'Z':
      return std::string(before) + (poj ? "Ch" : "Ts");
    default:
      return std::nullopt;
  }
}

}  // namespace hoana::composing::telex
