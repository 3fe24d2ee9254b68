// Whole-text operations of the phonetics that the rest of the engine calls: the syllable splitter,
// tone numbers and the service's error; display rewriting, tone forms, phonetic symbols and input
// modes (display.h) and the typing path (typing_path.h) come with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::phonetics::api {

// The only error of the phonetics service: a request that names no method.
enum class PhoneticsError : std::uint8_t { UnsupportedOp };
std::string_view describe(PhoneticsError error);

// The pieces between "-", " " and tab, empty pieces included; the views point into `text`.
std::vector<std::string_view> tl_syllables(std::string_view text);

// The same pieces handed to on_piece in order, without a list: for the lookups that split
// hundreds of readings per key. Stops at the first piece for which on_piece returns false,
// and then returns false.
template <typename OnPiece>
bool for_each_tl_syllable(std::string_view text, OnPiece&& on_piece) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' || text[i] == ' ' || text[i] == '\t') {
      if (!on_piece(text.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  return on_piece(text.substr(start));
}

// Tone marks rewritten as tone digits after each syllable; toneless syllables get 1 or 4.
// Words already followed by a digit and text that is not a syllable pass through.
std::string to_tone_number(std::string_view text);

}  // namespace hoana::phonetics::api

// The module's other operations: display rewriting and tone forms, and the typing path.
#include "engine/phonetics/display.h"
#include "engine/phonetics/typing_path.h"
