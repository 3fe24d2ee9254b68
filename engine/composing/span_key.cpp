/*
 * Turns a stretch of the shadow text into a lookup key: the mode's namespace prefix, then the
 * typed text with or without its tones. span_key first chooses the key text, then moves the
 * separators inside the stretch into key offsets, and last collects the typed tones and separators
 * into a tone pin. Positions are byte offsets into the text passed in, so separators, hyphen runs
 * and segments must come from that same text. whole_buffer_span_key fuses a raw buffer and keys
 * all of it, while custom_toneless_key makes a key with no pin or boundaries.
 */
#include <algorithm>

#include "engine/composing/shadow.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"

namespace hoana::composing::shadow {

namespace {

namespace unicode = phonetics::unicode;
using lexicon::continuous::TonePin;
using lexicon::continuous::ToneRequirement;
using lexicon::continuous::TpsClose;

// Every syllable closed by a tone digit: the key keeps the digits.
bool romanised_fully_toned(std::string_view span) {
  if (span.empty() || !unicode::is_ascii_digit(static_cast<unsigned char>(span.back()))) {
    return false;
  }
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < span.size(); ++i) {
    const auto c = static_cast<unsigned char>(span[i]);
    if (unicode::is_ascii_digit(c)) {
      // A digit with no letters before it fails, as does a run that is no valid syllable.
      // "tai5gi2" is tested as "tai" and "gi"; "tai52" fails at the 2, because run_start already
      // stands on it.
      if (i == run_start ||
          !phonetics::syllable::is_valid_syllable(span.substr(run_start, i - run_start))) {
        return false;
      }
      run_start = i + 1;
    } else if (!unicode::is_ascii_letter(c)) {
      return false;
    }
  }
  return true;
}

// Checks the shape only: a mark must follow a symbol, two marks in a row fail, and the span must
// end in a mark. Symbols run on until the next mark, and whether they form a syllable is not
// tested. An empty span gives false.
bool tps_fully_toned(std::string_view span) {
  bool after_letter = false;
  bool last_was_mark = false;
  for (auto [cp, offset, length] : unicode::code_points(span)) {
    if (phonetics::tps::is_tps_tone_mark(cp)) {
      if (!after_letter) return false;
      after_letter = false;
      last_was_mark = true;
    } else if (phonetics::tps::is_phonetic_symbol(cp)) {
      after_letter = true;
      last_was_mark = false;
    } else {
      return false;
    }
  }
  return last_was_mark;
}

// The shadow holds no separators, so nothing else of the span is dropped.
std::string key_symbols(std::string_view span) { return phonetics::tps::key_symbols(span, false); }

bool has_ascii_digit(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return unicode::is_ascii_digit(static_cast<unsigned char>(c)); });
}

// Offsets in the pin count bytes from start. A separator at end belongs to this span and one at
// start gets offset 0, so a separator shared by two neighbouring spans is recorded in both.
TonePin romanised_pin(std::string_view span, std::size_t start, std::size_t end, InputMode mode,
                      const std::vector<std::size_t>& separators,
                      const std::vector<HyphenRun>& hyphen_runs,
                      const std::vector<Segment>& segments) {
  TonePin::Latin latin;
  latin.mode = mode;
  // The start of the text has nothing before it, so a separator at 0 pins nothing.
  if (start != 0 && std::find(separators.begin(), separators.end(), start) != separators.end()) {
    latin.neutral_pins.push_back({0, neutral_tone_at(hyphen_runs, start)});
  }
  for (const std::size_t s : separators) {
    if (start < s && s <= end)
      latin.neutral_pins.push_back({s - start, neutral_tone_at(hyphen_runs, s)});
  }
  // With neither a digit nor a separator the typing says nothing about tones, and the pin stays
  // empty.
  if (!has_ascii_digit(span) && latin.neutral_pins.empty()) return {};
  latin.typed = std::string(span);
  for (const Segment& segment : segments) {
    // Just the segments that lie wholly within the span count; one that crosses an edge is left
    // out.
    if (segment.first >= start && segment.second <= end) {
      latin.barriers.push_back({segment.first - start, segment.second - start});
    }
  }
  return latin;
}

// Offsets here count the span's bytes without its tone marks. Two three-byte symbols, a mark, then
// one more symbol closed by a separator give requirements at 6 and 9.
TonePin tps_pin(std::string_view span, std::size_t start, std::size_t end,
                const std::vector<std::size_t>& separators) {
  TonePin::Symbols symbols;
  symbols.key = std::string(namespace_prefix(InputMode::Tps)) + key_symbols(span);
  const auto add = [&](std::size_t position, ToneRequirement tone) {
    if (position == 0) return;
    // Offsets must rise strictly, and the first requirement at an offset wins. A separator
    // straight after a mark therefore does not replace the typed tone with "unmarked".
    if (!symbols.tones.empty() && position <= symbols.tones.back().offset) return;
    symbols.tones.push_back({position, tone});
  };
  const auto separator_at = [&](std::size_t s) {
    return std::find(separators.begin(), separators.end(), s) != separators.end();
  };
  // A separator closes the syllable before it without a mark: tone 1 or 4.
  std::size_t toneless = 0;
  for (auto [cp, offset, length] : unicode::code_points(span)) {
    // This runs before the character itself is counted, because the separator closes what stands
    // before it.
    if (offset > 0 && separator_at(start + offset)) add(toneless, ToneRequirement::unmarked());
    if (const std::optional<char> tone = phonetics::tps::tps_tone_mark_number(cp)) {
      add(toneless, ToneRequirement::tone(*tone));
    } else if (!phonetics::tps::is_tps_tone_mark(cp)) {
      // A tone mark without a number reaches neither branch: it adds no requirement and no length.
      toneless += length;
    }
  }
  // The loop sees separators just in front of characters, so one at the very end of the span needs
  // its own test.
  if (end > start && separator_at(end)) add(toneless, ToneRequirement::unmarked());
  if (symbols.tones.empty()) return {};
  return symbols;
}

}  // namespace

bool neutral_tone_at(const std::vector<HyphenRun>& hyphen_runs, std::size_t position) {
  return std::any_of(hyphen_runs.begin(), hyphen_runs.end(),
                     [&](const HyphenRun& r) { return r.first == position && r.second >= 2; });
}

// The start is left out and the end kept: separators 3, 5 and 8 in the span from 3 to 8 give 2 and
// 5.
std::vector<std::size_t> span_local_barriers(const std::vector<std::size_t>& separators,
                                             std::size_t start, std::size_t end) {
  std::vector<std::size_t> out;
  for (const std::size_t s : separators) {
    if (start < s && s <= end) out.push_back(s - start);
  }
  return out;
}

// Gives nullopt for a range outside the text and for a span whose key text comes out empty.
std::optional<SpanKey> span_key(std::string_view text, std::size_t start, std::size_t end,
                                InputMode mode, const std::vector<std::size_t>& separators,
                                const std::vector<HyphenRun>& hyphen_runs,
                                const std::vector<Segment>& segments) {
  if (start > end || end > text.size()) return std::nullopt;
  const std::string_view span = text.substr(start, end - start);
  std::string key_text;
  // One syllable without a tone sends the whole span to the toneless form, so a key is never toned
  // in part.
  if ((mode == InputMode::Tl || mode == InputMode::Poj) && romanised_fully_toned(span)) {
    key_text = std::string(span);
  } else if (mode == InputMode::Tps && tps_fully_toned(span)) {
    key_text = key_symbols(span);
  } else {
    key_text = strip_tones_for_mode(span, mode);
  }
  if (key_text.empty()) return std::nullopt;
  SpanKey out;
  const std::string_view prefix = namespace_prefix(mode);
  out.key = std::string(prefix) + key_text;
  for (const std::size_t g0 : span_local_barriers(separators, start, end)) {
    std::size_t g = g0;
    // Dropped tones shift every later offset, so the barrier is measured on the stripped text
    // before it. If "tai5gi" is keyed as "taigi", a separator at 4 becomes 3, the length of "tai".
    if (key_text != span) g = strip_tones_for_mode(span.substr(0, g), mode).size();
    g = std::min(g, key_text.size());
    if (g == 0) continue;
    // Stripping could leave the offset inside a multi-byte character, so it is pulled back to that
    // character's start. The prefix length is added because boundaries index the full key.
    const std::size_t index = text::utf8::sequence_start(key_text, g) + prefix.size();
    // Two separators can fall on one key offset once the text between them is stripped; it is kept
    // once.
    if (std::find(out.key_boundaries.begin(), out.key_boundaries.end(), index) ==
        out.key_boundaries.end()) {
      out.key_boundaries.push_back(index);
    }
  }
  switch (mode) {
    case InputMode::Tl:
    case InputMode::Poj:
      out.tone_pin = romanised_pin(span, start, end, mode, separators, hyphen_runs, segments);
      break;
    case InputMode::Tps:
      out.tone_pin = tps_pin(span, start, end, separators);
      break;
    case InputMode::English:
      break;
  }
  return out;
}

std::optional<SpanKey> whole_buffer_span_key(std::string_view text, InputMode mode,
                                             const SyllableInventory* inventory) {
  const SeparatorLayers fused = fused_shadow_with_barriers(text, mode);
  std::vector<Segment> segments;
  // Without an inventory the key and its boundaries are built just the same; the romanised pin
  // merely carries no barriers.
  if (inventory != nullptr) {
    segments = syllabifier::one_syllable_segments(fused.text, *inventory, mode, fused.separators);
  }
  return span_key(fused.text, 0, fused.text.size(), mode, fused.separators, fused.hyphen_runs,
                  segments);
}

std::optional<std::string> custom_toneless_key(std::string_view text, InputMode mode) {
  std::string reading(text);
  // A space in a romanised reading is handled as a hyphen, so both spellings give the same key.
  if (mode != InputMode::Tps) std::replace(reading.begin(), reading.end(), ' ', '-');
  const std::string toneless =
      strip_tones_for_mode(fused_shadow_with_barriers(reading, mode).text, mode);
  if (toneless.empty()) return std::nullopt;
  if (mode == InputMode::Tps) {
    // Whatever is left after stripping must be plain symbols, or a to z in the other modes. A
    // single other character rejects the entire reading instead of being skipped.
    for (auto item : unicode::code_points(toneless)) {
      if (!phonetics::tps::is_phonetic_symbol(item.code_point)) return std::nullopt;
    }
  } else if (!std::all_of(toneless.begin(), toneless.end(),
                          [](char c) { return c >= 'a' && c <= 'z'; })) {
    return std::nullopt;
  }
  return std::string(namespace_prefix(mode)) + toneless;
}

}  // namespace hoana::composing::shadow
