/*
 * Builds chords, compares them with presses, and converts them to and from their stored and
 * displayed text. `make` holds the rules: it normalises the key, then refuses reserved keys and
 * keys that would type text. `make_from_press` and `translate_raw` both end in `make`, so a
 * recorded chord and a stored one obey the same rules. Presses are normalised in the same way
 * before a comparison, which is why plain string equality is enough.
 */
#include "desktop/core/keys/chord.h"

#include <array>
#include <charconv>

#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::keys::chord {
namespace {

namespace unicode = phonetics::unicode;

// Changes ASCII letters only. The bytes of a longer UTF-8 character are never in this range, so
// other scripts pass through intact.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_reserved(std::string_view key) {
  // Backspace, Escape and Delete, refused whatever modifiers are held.
  if (key == "\x08" || key == "\x1B" || key == "\x7F") return true;
  // The private-use block where some platforms put their function keys.
  const char32_t first = unicode::first_code_point(key).code_point;
  return first >= 0xF700 && first <= 0xF8FF;
}

// Keys that type text, which would be lost if bound without a command modifier.
bool types_text(std::string_view key) {
  // Needs a non-empty key, which `make` has ensured by then. Brackets, Space, Tab and Enter are
  // not in the list, so they can be bound on their own.
  const char first = key.front();
  return unicode::is_ascii_letter(static_cast<unsigned char>(first)) ||
         unicode::is_ascii_digit(static_cast<unsigned char>(first)) || first == '-' || first == ';';
}

// One comma-separated piece of a stored key: an optional "+", then hexadecimal digits naming a
// Unicode scalar value.
std::optional<char32_t> read_code_point(std::string_view piece) {
  // Only one plus sign is dropped, and the empty test comes after it so that "+" alone is refused
  // as well.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint32_t value = 0;
  // A number too big for 32 bits sets the error, and leftover characters leave `end` short of the
  // piece: "41" is read as 0x41, "41g" is refused.
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 16);
  // from_chars takes no sign here, so "-" and "+" after the first one stop it early.
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  // Surrogates and values past the Unicode limit have no valid UTF-8 form, so they must not reach
  // `append_utf8`.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

std::string_view debug_name(ChordError error) {
  // Indexed by the enum value, so the names have to follow the order of ChordError.
  static constexpr std::array<std::string_view, 3> kNames = {"NeedsModifier", "Reserved", "Empty"};
  return kNames[static_cast<std::size_t>(error)];
}

std::string ComposingKeyChord::normalized(std::string_view text, DesktopPlatform) {
  // These two control characters are folded into Tab and Enter, so a press that reports them
  // matches a chord held as "\t" or "\r". A held Shift is not lost, as it travels in the
  // modifiers.
  if (text == "\x19") return "\t";
  if (text == "\x03") return "\r";
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// The checks run in a fixed order. An empty key is turned away first because the later ones read
// its first character, and a reserved key is refused before modifiers are considered, so
// Ctrl+Escape gives Reserved.
std::expected<ComposingKeyChord, ChordError> ComposingKeyChord::make(
    std::optional<std::string_view> key, Modifiers modifiers, DesktopPlatform platform) {
  if (!key || key->empty()) return std::unexpected(ChordError::Empty);
  std::string normal = normalized(*key, platform);
  if (is_reserved(normal)) return std::unexpected(ChordError::Reserved);
  if (!modifiers.command() && types_text(normal)) {
    return std::unexpected(ChordError::NeedsModifier);
  }
  return ComposingKeyChord(std::move(normal), modifiers);
}

std::expected<ComposingKeyChord, ChordError> ComposingKeyChord::make_from_press(
    std::optional<std::string_view> key, Modifiers modifiers,
    std::optional<std::uint16_t> virtual_key, DesktopPlatform platform) {
  constexpr std::uint16_t kDigit1 = 49, kDigit9 = 57, kSemicolon = 186;
  // Shift with one of these keys usually types a symbol that `types_text` does not list, so the
  // position is tested instead. These are also presses that can pick a candidate slot. With a
  // further modifier held, the press goes on to `make`.
  if (modifiers.exactly_shift() && virtual_key &&
      ((*virtual_key >= kDigit1 && *virtual_key <= kDigit9) || *virtual_key == kSemicolon)) {
    return std::unexpected(ChordError::NeedsModifier);
  }
  return make(key, modifiers, platform);
}

// Writes modifier letters, a bar, then the key's code points in hexadecimal: Shift+Tab is "s|0009"
// and Ctrl+Q is "c|0071". The letters have a fixed order, so equal chords give equal text.
std::string ComposingKeyChord::raw_value(const ComposingKeyChord& chord, DesktopPlatform) {
  std::string out;
  if (chord.super()) out += 'w';
  if (chord.control()) out += 'c';
  if (chord.alt()) out += 'a';
  if (chord.shift()) out += 's';
  out += '|';
  bool first = true;
  for (const auto item : unicode::code_points(chord.key())) {
    if (!first) out += ',';
    first = false;
    // Eight digits hold any 32-bit value in base 16, so the conversion cannot run out of room.
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                   static_cast<std::uint32_t>(item.code_point), 16)
                         .ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    // Pads to at least four digits; a longer value such as 1F600 is written in full.
    if (length < 4) out.append(4 - length, '0');
    for (const char* p = digits.data(); p != end; ++p) out += ascii_upper(*p);
  }
  return out;
}

// Tells two failures apart: text that does not parse is Unreadable, while text that parses but
// breaks a chord rule gives the ChordError. "|" is Unreadable, and "|0071", a bare "q", gives
// NeedsModifier.
RawChordReading ComposingKeyChord::translate_raw(std::string_view text, DesktopPlatform platform) {
  const std::size_t bar = text.find('|');
  if (bar == std::string_view::npos) return Unreadable{};
  Modifiers modifiers;
  // The letters may come in any order and may repeat; none before the bar means no modifier.
  for (const char letter : text.substr(0, bar)) {
    switch (letter) {
      case 'c':
        modifiers.control = true;
        break;
      case 'a':
        modifiers.alt = true;
        break;
      case 's':
        modifiers.shift = true;
        break;
      case 'w':
        modifiers.super = true;
        break;
      default:
        return Unreadable{};
    }
  }
  std::string key;
  std::string_view rest = text.substr(bar + 1);
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a comma the whole remainder is the piece. A trailing comma leaves an empty last
    // piece, which makes the text Unreadable.
    const std::optional<char32_t> code_point = read_code_point(rest.substr(0, comma));
    if (!code_point) return Unreadable{};
    unicode::append_utf8(key, *code_point);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Stored text goes through the full rules and is normalised again, so "c|0051" reads as the same
  // chord as "c|0071".
  auto chord = make(key, modifiers, platform);
  if (!chord) return chord.error();
  return *std::move(chord);
}

// Drops the reason for a failure; a caller that needs it uses `translate_raw`.
std::optional<ComposingKeyChord> ComposingKeyChord::from_raw(std::string_view text,
                                                             DesktopPlatform platform) {
  auto reading = translate_raw(text, platform);
  if (auto* chord = std::get_if<ComposingKeyChord>(&reading)) return std::move(*chord);
  return std::nullopt;
}

bool ComposingKeyChord::matches(const ComposingKeyChord& chord,
                                const key_event::KeyEventSnapshot& snapshot,
                                DesktopPlatform platform) {
  const std::optional<std::string>& pressed = snapshot.key ? snapshot.key : snapshot.text;
  if (!pressed) return false;
  // The chord's key was normalised when it was made, so only the press is converted here. Extra
  // modifiers on the press prevent a match.
  return normalized(*pressed, platform) == chord.key() && snapshot.modifiers() == chord.modifiers();
}

std::string ComposingKeyChord::display(const ComposingKeyChord& chord, DesktopPlatform platform) {
  return display(chord.key(), chord.modifiers(), platform);
}

// Applies no chord rules, so it can also label a key and modifiers that would not make a chord.
std::string ComposingKeyChord::display(std::string_view key, Modifiers modifiers, DesktopPlatform) {
  std::string label;
  const auto add = [&label](std::string_view name) {
    if (!label.empty()) label += '+';
    label += name;
  };
  // The same modifier order as in the stored form, so Ctrl+Shift+Q is always shown that way.
  if (modifiers.super) add("Win");
  if (modifiers.control) add("Ctrl");
  if (modifiers.alt) add("Alt");
  if (modifiers.shift) add("Shift");
  if (key == " ") {
    add("Space");
  } else if (key == "\r") {
    add("Enter");
  } else if (key == "\t") {
    add("Tab");
  } else if (modifiers.none()) {
    add(key);
  } else {
    // Keys are held in lower case, so with a modifier the ASCII letters are raised for display:
    // "q" with Ctrl shows as "Ctrl+Q".
    std::string upper(key);
    for (char& c : upper) c = ascii_upper(c);
    add(upper);
  }
  return label;
}

}  // namespace hoana::desktop_core::keys::chord
