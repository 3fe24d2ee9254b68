#include "engine/phonetics/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "engine/phonetics/normal_form.h"
#include "engine/text/utf8.h"

namespace hoana::phonetics::unicode {

namespace utf8 = hoana::text::utf8;

namespace {

template <typename Transform>
std::string through_icu(std::string_view text, Transform&& transform) {
  std::string checked;
  // ICU passes ill-formed input through in places; normalising our own reading of the bytes
  // first keeps every result well-formed.
  if (!utf8::is_valid(text)) {
    checked = utf8::lossy(text);
    text = checked;
  }
  std::string out;
  out.reserve(text.size() + 8);
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  transform(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, status);
  // The transforms fail only on allocation; the text as read is the closest sound answer.
  if (U_FAILURE(status)) return std::string(text);
  return out;
}

const icu::Normalizer2* load_normalizer(bool compose) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n =
      compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  return U_SUCCESS(status) ? n : nullptr;
}

// ICU builds these once and shares them between threads; holding them in our own one-time
// statics also makes that hand-over visible to the thread sanitizer.
const icu::Normalizer2* normalizer(bool compose) {
  static const icu::Normalizer2* const nfc = load_normalizer(true);
  static const icu::Normalizer2* const nfd = load_normalizer(false);
  return compose ? nfc : nfd;
}

std::string normalize_by_icu(std::string_view text, bool compose) {
  if (is_ascii(text)) return std::string(text);
  const icu::Normalizer2* n = normalizer(compose);
  if (n == nullptr) return utf8::lossy(text);
  return through_icu(text, [n](icu::StringPiece piece, icu::ByteSink& sink, UErrorCode& status) {
    n->normalizeUTF8(0, piece, sink, nullptr, status);
  });
}

// Romanised readings are Latin letters, precomposed or followed by combining marks; for those
// code points the decompositions are taken from ICU once, and the text is decomposed and
// composed here without ICU's per-call setup. Anything else goes to ICU.
struct LatinRange {
  char32_t first;
  char32_t last;
};
constexpr LatinRange kLatinRanges[] = {{0x00C0, 0x024F}, {0x0300, 0x036F}, {0x1E00, 0x1EFF}};
constexpr std::size_t kMaxDecomposition = 4;

struct Decomposition {
  char32_t cps[kMaxDecomposition];
  std::uint8_t count;  // 0: not handled here
};

class LatinTable {
 public:
  LatinTable() {
    const icu::Normalizer2* n = normalizer(false);
    std::size_t at = 0;
    for (const LatinRange& range : kLatinRanges) {
      for (char32_t cp = range.first; cp <= range.last; ++cp, ++at) {
        Decomposition& d = entries_[at];
        d.count = 0;
        if (n == nullptr) continue;
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString decomposed =
            n->normalize(icu::UnicodeString(static_cast<UChar32>(cp)), status);
        if (U_FAILURE(status)) continue;
        std::uint8_t count = 0;
        for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
          if (count == kMaxDecomposition) {
            count = 0;
            break;
          }
          d.cps[count++] = static_cast<char32_t>(decomposed.char32At(i));
        }
        d.count = count;
      }
    }
  }

  const Decomposition* find(char32_t cp) const {
    std::size_t base = 0;
    for (const LatinRange& range : kLatinRanges) {
      if (cp >= range.first && cp <= range.last) {
        const Decomposition& d = entries_[base + (cp - range.first)];
        return d.count == 0 ? nullptr : &d;
      }
      base += range.last - range.first + 1;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSize = [] {
    std::size_t n = 0;
    for (const LatinRange& range : kLatinRanges) n += range.last - range.first + 1;
    return n;
  }();
  Decomposition entries_[kSize];
};

const LatinTable& latin_table() {
  static const LatinTable table;
  return table;
}

// Long enough for any reading; longer text goes to ICU.
constexpr std::size_t kFastCapacity = 256;

struct CodePointBuffer {
  char32_t cps[kFastCapacity];
  std::uint8_t classes[kFastCapacity];
  std::size_t size = 0;
};

// The full canonical decomposition of text into out, in canonical order; false when the text
// needs ICU (other scripts, ill-formed bytes, marks to reorder, or too long).
bool decompose_latin(std::string_view text, CodePointBuffer& out) {
  const LatinTable& table = latin_table();
  const auto push = [&](char32_t cp) {
    if (out.size == kFastCapacity) return false;
    const std::uint8_t cc = cp < 0x300 ? 0 : u_getCombiningClass(static_cast<UChar32>(cp));
    // A mark after one of a higher class would have to be reordered.
    if (cc != 0 && out.size > 0 && out.classes[out.size - 1] > cc) return false;
    out.cps[out.size] = cp;
    out.classes[out.size] = cc;
    ++out.size;
    return true;
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (!push(byte)) return false;
      ++pos;
      continue;
    }
    const Decoded d = decode_at(text, pos);
    const Decomposition* found = table.find(d.code_point);
    if (found == nullptr) return false;
    for (std::uint8_t i = 0; i < found->count; ++i) {
      if (!push(found->cps[i])) return false;
    }
    pos += d.length;
  }
  return true;
}

// Canonical composition of decomposed text, in place.
void compose_latin(CodePointBuffer& text) {
  if (text.size == 0) return;
  const icu::Normalizer2* n = normalizer(true);
  std::size_t starter = 0;
  // 256: text that opens with a mark has no starter to compose with.
  int last_class = text.classes[0] == 0 ? 0 : 256;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < text.size; ++i) {
    const char32_t cp = text.cps[i];
    const int cc = text.classes[i];
    if (last_class < cc || last_class == 0) {
      const UChar32 composite =
          n->composePair(static_cast<UChar32>(text.cps[starter]), static_cast<UChar32>(cp));
      if (composite >= 0 && (last_class < cc || (last_class == 0 && kept == starter + 1))) {
        text.cps[starter] = static_cast<char32_t>(composite);
        continue;
      }
    }
    if (cc == 0) starter = kept;
    last_class = cc;
    text.cps[kept] = cp;
    text.classes[kept] = text.classes[i];
    ++kept;
  }
  text.size = kept;
}

std::string normalize(std::string_view text, bool compose) {
  if (is_ascii(text)) return std::string(text);
  if (normalizer(compose) == nullptr) return utf8::lossy(text);
  CodePointBuffer buffer;
  if (!decompose_latin(text, buffer)) return normalize_by_icu(text, compose);
  if (compose) compose_latin(buffer);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < buffer.size; ++i) append_utf8(out, buffer.cps[i]);
  return out;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) append_utf8(out, cp);
  return out;
}

std::u32string to_code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (auto item : code_points(text)) out.push_back(item.code_point);
  return out;
}

std::size_t code_point_count(std::string_view text) {
  std::size_t n = 0;
  for (auto it = code_points(text).begin(), end = code_points(text).end(); it != end; ++it) ++n;
  return n;
}

Decoded first_code_point(std::string_view text) {
  if (text.empty()) return {0, 0};
  return decode_at(text, 0);
}

Decoded last_code_point(std::string_view text) {
  if (text.empty()) return {0, 0};
  // Step back over at most three continuation bytes, then check the sequence really ends here.
  const std::size_t start = utf8::sequence_start(text, text.size());
  Decoded d = decode_at(text, start);
  if (start + d.length == text.size()) return d;
  return {kReplacement, 1};
}

std::string nfd(std::string_view text) { return normalize(text, false); }
std::string nfc(std::string_view text) { return normalize(text, true); }

bool is_nfc(std::string_view text) {
  if (is_ascii(text)) return true;
  // nfc writes bad bytes as U+FFFD, so such a text always changes.
  if (!utf8::is_valid(text)) return false;
  const icu::Normalizer2* n = normalizer(true);
  if (n == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UBool normalized =
      n->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normalized;
}

namespace detail {
std::string nfd_by_icu(std::string_view text) { return normalize_by_icu(text, false); }
std::string nfc_by_icu(std::string_view text) { return normalize_by_icu(text, true); }
}  // namespace detail

std::uint8_t combining_class(char32_t c) {
  return c < 0x300 ? 0 : u_getCombiningClass(static_cast<UChar32>(c));
}
bool is_alphabetic(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)); }
bool is_uppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }
bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool has_white_space(std::string_view text) {
  for (const auto item : code_points(text)) {
    if (is_white_space(item.code_point)) return true;
  }
  return false;
}

namespace {

std::string change_case(std::string_view text, bool upper) {
  if (is_ascii(text)) {
    const char from = upper ? 'a' : 'A';
    const char to = upper ? 'A' : 'a';
    std::string out(text);
    for (char& c : out) {
      if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
    }
    return out;
  }
  return through_icu(text,
                     [upper](icu::StringPiece piece, icu::ByteSink& sink, UErrorCode& status) {
                       // The root locale ("") keeps results independent of the user's locale.
                       if (upper) {
                         icu::CaseMap::utf8ToUpper("", 0, piece, sink, nullptr, status);
                       } else {
                         icu::CaseMap::utf8ToLower("", 0, piece, sink, nullptr, status);
                       }
                     });
}

}  // namespace

std::string to_lower(std::string_view text) { return change_case(text, false); }
std::string to_upper(std::string_view text) { return change_case(text, true); }

std::string to_upper(char32_t c) {
  std::string one;
  append_utf8(one, c);
  return to_upper(one);
}

}  // namespace hoana::phonetics::unicode
