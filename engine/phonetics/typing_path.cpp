/*
 * Turns typed romanisation into tone-marked text and relates the result back to the keystrokes.
 * Text for tone marking first passes through the POJ double-tap rewriting, except in TPS mode,
 * where normalize_tone reads it directly as Tâi-lô; the case of the nasal marker is settled last.
 * consumed_tone_digit_offsets repeats the same rewriting to tell which typed digits became marks.
 * The remaining functions deal with separators: one puts typed hyphens back into a displayed
 * reading, the others turn hyphen runs into a joiner and middle dots.
 */
#include "engine/phonetics/typing_path.h"

#include <string>

#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/kept/last_tone_text.h"
#include "engine/phonetics/permissive_tone.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/unicode.h"
#include "protos/common.pb.h"

namespace hoana::phonetics {
namespace {

constexpr std::string_view kMiddleDot = "\u00B7";

bool is_ascii_vowel(char32_t c) {
  switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
      return true;
    default:
      return false;
  }
}

bool is_reading_separator(char c) { return c == '\t' || c == ' ' || c == '-'; }

// Byte ranges of the non-empty pieces between tab, " " and "-".
std::vector<std::pair<std::size_t, std::size_t>> segments_of(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t start = 0;
  // The loop goes one step past the end so that the last piece is closed too. For "a--b" it gives
  // 0–1 and 3–4; the empty piece between the hyphens is dropped.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_reading_separator(text[i])) continue;
    if (i > start) out.emplace_back(start, i);
    start = i + 1;
  }
  return out;
}

bool is_tps_mode(const engine::AppConfig& config) {
  return api::parse_input_mode(config.input_mode()) == InputMode::Tps;
}

std::string with_nasal_marker_case(std::string r, const engine::AppConfig& config) {
  if (auto adjusted =
          case_transform::apply_nasal_marker_case(r, config.force_lowercase_nasal_marker())) {
    return std::move(*adjusted);
  }
  return r;
}

std::string preprocess(std::string_view text, InputMode mode, const engine::AppConfig& config) {
  return api::preprocess_for_normalize_tone(text, mode, config.oo_doubletap_enabled(),
                                            config.nn_doubletap_enabled());
}

}  // namespace

namespace api {

std::string preprocess_for_normalize_tone(std::string_view text, InputMode mode, bool oo_on,
                                          bool nn_on) {
  if (mode != InputMode::Poj) return std::string(text);
  std::u32string chars = unicode::to_code_points(text);
  const auto is_n = [](char32_t c) { return c == 'n' || c == 'N'; };
  const auto is_o = [](char32_t c) { return c == 'o' || c == 'O'; };
  // The nn pass must come before the oo pass. In "oonn" the nn still follows a plain o and becomes
  // ⁿ; had oo been rewritten first, U+0358 would stand before nn and fail the vowel test.
  if (nn_on) {
    std::u32string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (i >= 1 && i + 1 < chars.size() && is_n(chars[i]) && is_n(chars[i + 1]) &&
          is_ascii_vowel(chars[i - 1])) {
        out.push_back(U'\u207F');
        ++i;
      } else {
        out.push_back(chars[i]);
      }
    }
    chars = std::move(out);
  }
  if (oo_on) {
    std::u32string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      // Pairs are taken from the left and do not overlap: "ooo" becomes o, U+0358, o. The first
      // letter is kept, so its case decides the case of the result.
      if (i + 1 < chars.size() && is_o(chars[i]) && is_o(chars[i + 1])) {
        out.push_back(chars[i]);
        out.push_back(U'\u0358');
        ++i;
      } else {
        out.push_back(chars[i]);
      }
    }
    chars = std::move(out);
  }
  return unicode::to_utf8(chars);
}

namespace {

// These are the four config fields normalize_tone_now depends on. last_tone_text is given only the
// text and these settings to tell calls apart, so a further field read there belongs here too.
kept::ToneSettings tone_settings_of(const engine::AppConfig& config) {
  return {config.input_mode(), config.oo_doubletap_enabled(), config.nn_doubletap_enabled(),
          config.force_lowercase_nasal_marker()};
}

std::string normalize_tone_now(std::string_view text, const engine::AppConfig& config) {
  std::string r;
  if (is_tps_mode(config)) {
    r = to_tone_marks(text, InputMode::Tl);
  } else {
    const InputMode mode = parse_input_mode(config.input_mode());
    const std::string pre = preprocess(text, mode, config);
    // Tâi-lô and POJ use the permissive placement, the same rules whose tone_position decides in
    // consumed_tone_digit_offsets whether a digit was taken. The two must agree.
    r = (mode == InputMode::Tl || mode == InputMode::Poj)
            ? permissive_tone::apply(pre, mode == InputMode::Poj)
            : to_tone_marks(pre, mode);
  }
  return with_nasal_marker_case(std::move(r), config);
}

}  // namespace

std::string normalize_tone(std::string_view text, const engine::AppConfig& config) {
  return kept::last_tone_text(text, tone_settings_of(config),
                              [&] { return normalize_tone_now(text, config); });
}

// Unlike normalize_tone, this uses the composing mode and to_tone_marks for every mode, without
// the permissive placement.
std::string literal_learning_text(std::string_view text, const engine::AppConfig& config) {
  const InputMode mode = composing_mode(config);
  return with_nasal_marker_case(to_tone_marks(preprocess(text, mode, config), mode), config);
}

std::vector<std::size_t> consumed_tone_digit_offsets(std::string_view raw,
                                                     const engine::AppConfig& config) {
  const InputMode mode = parse_input_mode(config.input_mode());
  if (mode == InputMode::Tps || mode == InputMode::English) return {};
  const std::u32string pre = unicode::to_code_points(preprocess(raw, mode, config));

  // One flag per tone digit of the rewritten text, in order, including the digits not taken. The
  // rewriting shifts positions but neither adds nor removes digits, so the nth flag belongs to the
  // nth tone digit of raw.
  std::vector<bool> flags;
  std::u32string buffer;
  for (std::size_t i = 0; i < pre.size(); ++i) {
    const char32_t c = pre[i];
    // Combining marks must stay in the buffer: the U+0358 that the rewriting puts after an o would
    // otherwise clear the syllable before its digit is reached.
    if (unicode::is_ascii_letter(c) || (c >= 170 && unicode::is_alphabetic(c)) ||
        unicode::combining_class(c) != 0) {
      buffer.push_back(c);
    } else if (syllable::is_tone_digit(c)) {
      // A digit beside another digit is not a tone, so in "a12" both are flagged false.
      const bool next_to_digit = (i > 0 && unicode::is_ascii_digit(pre[i - 1])) ||
                                 (i + 1 < pre.size() && unicode::is_ascii_digit(pre[i + 1]));
      bool taken = false;
      if (!next_to_digit) {
        const std::u32string d = unicode::to_code_points(unicode::nfd(unicode::to_utf8(buffer)));
        taken = permissive_tone::tone_position(d, mode == InputMode::Poj).has_value();
      }
      flags.push_back(taken);
      buffer.clear();
    } else {
      buffer.clear();
    }
  }

  std::vector<std::size_t> offsets;
  std::size_t flag = 0;
  // Offsets are bytes of raw, not positions in the rewritten text. If POJ "sann1" is rewritten to
  // "saⁿ1", the digit moves to index 3, but the offset reported is 4.
  for (std::size_t i = 0; i < raw.size() && flag < flags.size(); ++i) {
    if (!syllable::is_tone_digit(static_cast<unsigned char>(raw[i]))) continue;
    if (flags[flag++]) offsets.push_back(i);
  }
  return offsets;
}

std::optional<std::string> render_typed_separators(InputMode mode, std::string_view typed,
                                                   const std::vector<SeparatorRun>& runs,
                                                   std::string_view reading,
                                                   std::string_view display) {
  const auto walk = syllable::typed_syllable_walk(typed, mode, reading);
  if (!walk) return std::nullopt;
  const std::vector<std::size_t>& ends = walk->ends;
  const auto segments = segments_of(display);
  // The display may have more pieces than the typed text has syllables, and the extra ones keep
  // their own separators. With fewer pieces the boundaries cannot be paired, so nothing is
  // rendered.
  if (segments.empty() || segments.size() < ends.size() || runs.empty()) return std::nullopt;

  // The hyphens typed at the boundary after segment i, when the user typed any there.
  const auto typed_run = [&](std::size_t i) -> std::optional<std::size_t> {
    if (i + 1 >= segments.size() || i >= ends.size()) return std::nullopt;
    for (const SeparatorRun& run : runs) {
      // A run is matched by the typed offset where the syllable ends, not by its rank, so
      // boundaries where nothing was typed need no entry.
      if (run.first == ends[i]) return run.second;
    }
    return std::nullopt;
  };
  const auto gap = [&](std::size_t i) {
    const std::size_t end = i + 1 < segments.size() ? segments[i + 1].first : display.size();
    return display.substr(segments[i].second, end - segments[i].second);
  };

  bool differs = false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // With "tâi-uân" shown and a run of two hyphens at the first boundary, the gap "-" differs
    // from "--" and the result is "tâi--uân". If every typed run already matches, the caller gets
    // none.
    if (auto count = typed_run(i)) differs |= gap(i) != std::string(*count, '-');
  }
  if (!differs) return std::nullopt;

  // Whatever stands before the first syllable is kept as it is.
  std::string out(display.substr(0, segments.front().first));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    out += display.substr(segments[i].first, segments[i].second - segments[i].first);
    if (auto count = typed_run(i)) {
      out.append(*count, '-');
    } else {
      out += gap(i);
    }
  }
  return out;
}

std::string syllable_joiner_display(std::string_view reading, std::string_view joiner) {
  std::string out;
  out.reserve(reading.size() + 8);
  std::size_t i = 0;
  while (i < reading.size()) {
    if (reading[i] != '-') {
      out += reading[i++];
      continue;
    }
    std::size_t j = i;
    while (j < reading.size() && reading[j] == '-') ++j;
    // The joiner goes only between two syllables, not at either end or beside a space. The dots do
    // not depend on this: "--a" gives "·a", while "a---b" gives a, the joiner, one dot and b.
    const bool joins = !out.empty() && out.back() != ' ' && j < reading.size() && reading[j] != ' ';
    if (joins) out += joiner;
    for (std::size_t dots = (j - i) / 2; dots > 0; --dots) out += kMiddleDot;
    i = j;
  }
  return out;
}

// Writes the joiner without looking at the neighbours, so it suits only a run known to stand
// between syllables. One hyphen adds the joiner alone, two or three add one dot after it.
void push_syllable_joiner_run(std::string& out, std::size_t hyphens, std::string_view joiner) {
  out += joiner;
  for (std::size_t dots = hyphens / 2; dots > 0; --dots) out += kMiddleDot;
}

}  // namespace api

}  // namespace hoana::phonetics
