/*
 * Turns text into a file name stem by working on code points and encoding back to UTF-8 at the
 * end. Characters are first dropped or replaced, then the ends are trimmed, the length is cut and
 * the ends are trimmed again. The blank and device name tests come last, because the earlier steps
 * can produce such a name. A stem that fails them is replaced by "typeface", so the result is not
 * empty.
 */
#include <unicode/uchar.h>

#include <string>
#include <string_view>

#include "desktop/storage/font_library.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_storage::font_library {
namespace {

namespace unicode = phonetics::unicode;

// Covers the C0 controls, DEL and the C1 controls. The joiners U+200C and U+200D are not in the
// set and stay in the name.
bool is_removed(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  // Invisible format characters that would hide what a name really says.
  return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// A hyphen takes the place of these, so the parts around them stay apart: "a/b" gives "a-b".
bool is_replaced(char32_t c) {
  return c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?' ||
         c == '\\' || c == '|';
}

// The hyphen is included so that one put in by a replacement does not stay at an end.
bool is_trimmed(char32_t c) { return c == ' ' || c == '-' || c == '.'; }

std::u32string trimmed(std::u32string text) {
  std::size_t begin = 0;
  while (begin < text.size() && is_trimmed(text[begin])) ++begin;
  // The end stops at `begin`, so a text made up entirely of trimmed characters gives an empty
  // string.
  std::size_t end = text.size();
  while (end > begin && is_trimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool is_blank(const std::u32string& text) {
  for (const char32_t c : text) {
    // Default-ignorable code points draw nothing, so a name made of joiners alone counts as blank
    // although none is white space.
    if (!unicode::is_white_space(c) &&
        !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      return false;
    }
  }
  return true;
}

// Names Windows keeps for devices, whatever follows the first full stop.
bool is_device_name(std::u32string_view text) {
  // Without a full stop `find` gives npos and the whole text is the head. "nul.tar" is tested as
  // "nul", and "con .x" as "con" once the space is gone.
  std::u32string_view head = text.substr(0, text.find(U'.'));
  while (!head.empty() && head.back() == U' ') head.remove_suffix(1);
  const std::string upper = unicode::to_upper(unicode::to_utf8(head));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  // Both prefixes are three bytes long, so `substr(3)` stays in range. "COM1" is reserved, while
  // "COM0" and "COM10" are not. The superscript digits take two bytes in UTF-8 and are therefore
  // compared as strings.
  const std::string_view digit = std::string_view(upper).substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "¹" ||
         digit == "²" || digit == "³";
}

}  // namespace

std::string sanitized_stem(std::string_view text) {
  std::u32string kept;
  for (const auto item : unicode::code_points(text)) {
    if (is_removed(item.code_point)) continue;
    kept += is_replaced(item.code_point) ? U'-' : item.code_point;
  }
  std::u32string stem = trimmed(std::move(kept));
  // Counts code points, so the cut cannot split a UTF-8 sequence; the encoded stem can take up to
  // 256 bytes.
  if (stem.size() > 64) stem.resize(64);
  // The cut may leave a space, hyphen or full stop at the new end.
  stem = trimmed(std::move(stem));
  // "con:" has become "con-" and then "con" by now, so it is caught here; tested before the
  // trimming it would pass.
  if (stem.empty() || is_blank(stem) || is_device_name(stem)) return "typeface";
  return unicode::to_utf8(stem);
}

}  // namespace hoana::desktop_storage::font_library
