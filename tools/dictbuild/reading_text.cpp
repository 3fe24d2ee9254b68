/*
 * Splits and checks UTF-8 fields without copying them: the parts of a Split are views into the
 * field, which must outlive them. Both splitting functions cut the field with one shared loop,
 * then trim and collect the pieces, recording each kind of oddity once. The character checks
 * decode one code point at a time, and only composition and case folding build new strings.
 */
#include "tools/dictbuild/reading_text.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"
#include "tools/dictbuild/utf8_text.h"

namespace hoana::dictbuild::reading_text {

namespace {

constexpr std::string_view kIdeographicComma = "\xE3\x80\x81";  // 、

// U+200B and U+FEFF lack the White_Space property, so they are named here.
bool is_trimmable(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) || c == 0x200B ||
         c == 0xFEFF;
}

void note(Split& split, OddKind kind) {
  if (std::ranges::find(split.odd, kind) == split.odd.end()) split.odd.push_back(kind);
}

// An empty piece is noted and not stored: "a//b" gives the parts a and b and one EmptyReading.
void add_part(Split& split, std::string_view part) {
  part = trim(part);
  if (part.empty()) {
    note(split, OddKind::EmptyReading);
  } else {
    split.parts.push_back(part);
  }
}

// Splits at `separator` (none when 0) and at "、", noting the latter.
template <typename Part>
void split_at_separators(std::string_view field, char separator, Split& split, Part&& part) {
  std::size_t begin = 0;
  // The end of the field counts as a separator, so the last piece is handed over too; i then
  // passes size() and the loop ends. "a/b" is cut at 1 and at 3.
  for (std::size_t i = 0; i <= field.size();) {
    std::size_t width = 0;
    if (i == field.size()) {
      width = 1;
    } else if (separator != 0 && field[i] == separator) {
      width = 1;
    } else if (field.substr(i, kIdeographicComma.size()) == kIdeographicComma) {
      width = kIdeographicComma.size();
      note(split, OddKind::IdeographicComma);
    }
    if (width == 0) {
      // Stepping by single bytes is enough, because neither an ASCII separator nor the bytes of
      // "、" can match inside another UTF-8 character.
      ++i;
      continue;
    }
    part(field.substr(begin, i - begin));
    i += width;
    begin = i;
  }
}

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_trimmable(utf8_text::decode(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Going backwards, the first byte of the last character must be found before it can be
    // decoded; begin keeps the search out of the part already trimmed.
    const std::size_t start = text::utf8::sequence_start(text, end, begin);
    std::size_t next = start;
    if (!is_trimmable(utf8_text::decode(text, next))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

Split split_readings(std::string_view field, bool parentheses, char separator) {
  Split split;
  // A blank field gives no parts and no note, unlike a blank piece between separators.
  if (trim(field).empty()) return split;
  split_at_separators(field, separator, split, [&](std::string_view piece) {
    std::string_view trimmed = trim(piece);
    std::size_t open = trimmed.find('(');
    if (!parentheses || open == std::string_view::npos || !trimmed.ends_with(')')) {
      add_part(split, piece);
      return;
    }
    // For "a(b)", open is 1 and the size 4, so one byte from position 2 is taken: b. A piece that
    // does not end in ")" was kept whole above.
    std::string_view inner = trimmed.substr(open + 1, trimmed.size() - open - 2);
    add_part(split, trimmed.substr(0, open));
    if (is_romanised(inner)) {
      note(split, OddKind::ParenthesisedReading);
      add_part(split, inner);
    } else {
      note(split, OddKind::ReadingNote);
    }
  });
  return split;
}

Split split_headwords(std::string_view field) {
  Split split;
  if (trim(field).empty()) return split;
  // With separator 0 only "、" splits, so a "/" stays inside the headword.
  split_at_separators(field, 0, split, [&](std::string_view piece) { add_part(split, piece); });
  return split;
}

bool is_romanised(std::string_view text) {
  bool latin = false;
  for (std::size_t pos = 0; pos < text.size();) {
    auto c = static_cast<UChar32>(utf8_text::decode(text, pos));
    if (c == 0xFFFD) return false;
    // Digits, hyphens and combining tone marks are not letters and decide nothing.
    if (!u_isalpha(c)) continue;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (script == USCRIPT_LATIN) {
      // Letters common to several scripts neither prove nor rule out a romanised text; without any
      // Latin letter the result stays false.
      latin = true;
    } else if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
      return false;
    }
  }
  return latin;
}

bool has_ideograph(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (u_hasBinaryProperty(static_cast<UChar32>(utf8_text::decode(text, pos)),
                            UCHAR_IDEOGRAPHIC)) {
      return true;
    }
  }
  return false;
}

// One other character makes the whole result 0: "好佳哉" gives 3, "好a" gives 0, as does empty text.
std::size_t ideograph_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    if (!u_hasBinaryProperty(static_cast<UChar32>(utf8_text::decode(text, pos)),
                             UCHAR_IDEOGRAPHIC)) {
      return 0;
    }
  }
  return count;
}

std::string compose(std::string_view text, bool& changed) {
  std::string out = phonetics::unicode::nfc(text);
  // Overwrites the flag, so a caller composing several texts must read it after each call.
  changed = out != text;
  return out;
}

std::string fold_case(std::string_view text) { return phonetics::unicode::to_lower(text); }

}  // namespace hoana::dictbuild::reading_text
