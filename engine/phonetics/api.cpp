/*
 * Rewrites tone marks as tone digits and collects the syllables of a text. to_tone_number
 * decomposes the text, so that tone marks become code points of their own, then walks it word by
 * word; append_numbered gives each word without a digit its marked or implied tone.
 */
#include "engine/phonetics/api.h"

#include "engine/phonetics/syllable.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::api {
namespace {

bool is_word_letter(char32_t c) {
  if (unicode::is_ascii_letter(c)) return true;
  // These can also start a word, which other combining marks cannot.
  if (c == U'\u0358' || c == U'\u1D3A' || c == U'\u207F') return true;
  return c >= 170 && unicode::is_alphabetic(c);
}

// Takes in combining marks, so that a decomposed letter and its tone mark stay in one word.
bool continues_word(char32_t c) { return is_word_letter(c) || (c >= 0x300 && c <= 0x36F); }

// A word that is not followed by a digit: its tone mark, or the implied tone of a syllable.
void append_numbered(std::string& out, std::string_view word) {
  // strip_tone_mark decomposes the word itself and hands the base back composed.
  const auto [b, tone] = syllable::strip_tone_mark(word);
  out += b;
  if (!tone.empty()) {
    // Lower case and TL spelling serve the lookup only; the output keeps the word's own spelling.
    // A word that does not split as a syllable gets no digit.
    out += tone;
  } else if (auto parts =
                 syllable::split_initial_final(syllable::normalize_to_tl(unicode::to_lower(b)))) {
    out += syllable::is_stop_tone(parts->final) ? '4' : '1';
  }
}

}  // namespace

std::string_view describe(PhoneticsError error) {
  switch (error) {
    case PhoneticsError::UnsupportedOp:
      break;
  }
  return "unsupported op (e.g. PhoneticsRequest.method is None \u2014 likely proto schema "
         "mismatch)";
}

// The pieces are views, not copies.
std::vector<std::string_view> tl_syllables(std::string_view text) {
  std::vector<std::string_view> pieces;
  for_each_tl_syllable(text, [&](std::string_view piece) {
    pieces.push_back(piece);
    return true;
  });
  return pieces;
}

std::string to_tone_number(std::string_view text) {
  // word below is a view into d, so d must stay unchanged during the loop.
  const std::string d = unicode::nfd(text);
  std::string out;
  out.reserve(d.size() + 8);
  std::size_t pos = 0;
  while (pos < d.size()) {
    const auto first = unicode::decode_at(d, pos);
    if (!is_word_letter(first.code_point)) {
      out.append(d, pos, first.length);
      pos += first.length;
      continue;
    }
    std::size_t end = pos + first.length;
    while (end < d.size()) {
      const auto next = unicode::decode_at(d, end);
      if (!continues_word(next.code_point)) break;
      end += next.length;
    }
    const std::string_view word = std::string_view(d).substr(pos, end - pos);
    // Only one digit belongs to the word; a second one is copied as ordinary text on the next
    // round.
    if (end < d.size() && unicode::is_ascii_digit(static_cast<unsigned char>(d[end]))) {
      out.append(word).push_back(d[end]);  // already numbered
      pos = end + 1;
    } else {
      append_numbered(out, word);
      pos = end;
    }
  }
  return out;
}

}  // namespace hoana::phonetics::api
