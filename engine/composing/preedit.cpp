// The preedit of a state: the display text and where the caret stands in it, in UTF-16 units.
#include <algorithm>

#include "engine/composing/derived.h"
#include "engine/composing/nailed_join.h"
#include "engine/composing/steps.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/unicode.h"

namespace hoana::composing::transition {

namespace {

namespace unicode = phonetics::unicode;

constexpr char32_t kDotAboveRight = 0x0358;     // the dot of o͘
constexpr char32_t kSuperscriptN = 0x207F;      // ⁿ
constexpr char32_t kModifierCapitalN = 0x1D3A;  // ᴺ

std::size_t units_of(char32_t c) { return c > 0xFFFF ? 2 : 1; }

char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The first character of the canonical decomposition, lower-cased.
char32_t base_letter(char32_t c) {
  if (c < 0x80) return ascii_lower(c);
  std::string one;
  unicode::append_utf8(one, c);
  // Lets a toned letter meet its plain one: "â" decomposes to "a" and a circumflex, and the first
  // is kept.
  const std::string lowered = unicode::to_lower(unicode::nfd(one));
  return lowered.empty() ? c : unicode::first_code_point(lowered).code_point;
}

bool is_nasal_marker(char32_t c) { return c == kSuperscriptN || c == kModifierCapitalN; }

bool matches(char32_t raw, char32_t display) {
  // Canonical decomposition leaves ⁿ as it is, so base_letter alone would not pair it with a typed
  // n.
  if (ascii_lower(raw) == 'n' && is_nasal_marker(display)) return true;
  return base_letter(raw) == base_letter(display);
}

// Walks raw[..caret] alongside the displayed tail and counts the UTF-16 units it passes.
std::size_t walked_caret(std::string_view raw, std::size_t caret, std::string_view display,
                         const engine::AppConfig& config) {
  std::vector<std::size_t> consumed_digits;
  // Tone digits consumed by the display have no character of their own to pass, so the walk skips
  // them; binary_search needs their offsets ascending.
  if (!phonetics::api::contains_tps(raw)) {
    consumed_digits = phonetics::api::consumed_tone_digit_offsets(raw, config);
  }
  std::size_t units = 0;
  std::size_t shown = 0;
  std::size_t pos = 0;
  while (pos < caret) {
    const unicode::Decoded typed = unicode::decode_at(raw, pos);
    const std::size_t next = pos + typed.length;
    if (std::binary_search(consumed_digits.begin(), consumed_digits.end(), pos)) {
      pos = next;
      continue;
    }
    units += derived::absorb_marks(display, shown);
    pos = next;
    if (shown >= display.size()) continue;
    const unicode::Decoded letter = unicode::decode_at(display, shown);
    // A typed character with no counterpart here is passed without adding units; the displayed
    // letter waits for the next one.
    if (!matches(typed.code_point, letter.code_point)) continue;
    units += units_of(letter.code_point);
    shown += letter.length;
    const std::size_t marks_at = shown;
    units += derived::absorb_marks(display, shown);
    const std::string_view marks = display.substr(marks_at, shown - marks_at);
    bool doubled = false;
    if (ascii_lower(typed.code_point) == 'o') {
      std::string dot;
      unicode::append_utf8(dot, kDotAboveRight);
      doubled = marks.find(dot) != std::string_view::npos;
    } else if (ascii_lower(typed.code_point) == 'n') {
      doubled = is_nasal_marker(letter.code_point);
    }
    // oo shown as o͘ and nn shown as ⁿ: the second letter has no character of its own.
    if (doubled && pos < caret) {
      const unicode::Decoded second = unicode::decode_at(raw, pos);
      // With "nn" shown as "ⁿ" and the caret at 2, the first n counts one unit, the second is
      // skipped here, and the result is 1.
      if (ascii_lower(second.code_point) == ascii_lower(typed.code_point)) pos += second.length;
    }
  }
  return units;
}

}  // namespace

// Builds the tail from the kept conversion or from the raw text, then joins the nailed prefix
// before it. The caret is found within the tail first, and the prefix's units are added at the
// end. Without a state the preedit stays empty.
engine::ComposingResponse::Preedit phase_preedit(const api::Engine& engine,
                                                 const engine::AppConfig& config) {
  engine::ComposingResponse::Preedit preedit;
  if (!engine.state()) return preedit;
  const api::EngineState& state = *engine.state();
  const std::string_view raw = state.raw_input;
  const std::size_t caret = std::min(state.caret, raw.size());

  const std::optional<std::uint32_t> mask = api::current_source_mask(config);
  // A conversion made under another source mask is ignored, and the tail falls back to the derived
  // display.
  const bool converted = state.conversion && mask && state.conversion->mask == *mask;
  std::string tail;
  std::optional<std::size_t> tail_caret;
  if (converted) {
    for (const conversion::ConvertedSegment& piece :
         state.conversion->pieces_before(raw, raw.size())) {
      // Inside a piece the caret counts typed units, not displayed ones: the pieces before it as
      // shown, plus the raw text from the piece's start to the caret. At a piece's start that text
      // is empty.
      if (!tail_caret && piece.start <= caret && caret < piece.end) {
        tail_caret = derived::utf16_length(tail) +
                     derived::utf16_length(
                         derived::without_spaces(raw.substr(piece.start, caret - piece.start)));
      }
      tail += piece.display;
    }
    // No piece held the caret, as when it stands at the end of the input, so it goes after the
    // last one.
    if (!tail_caret) tail_caret = derived::utf16_length(tail);
  } else {
    tail = derived::derived_display(raw, config);
  }

  auto [display, prefix_length] = api::join_nailed_prefix_and_tail(state.nailed, tail, config);
  if (!tail_caret) {
    // This view points into display, so the caret must be settled before display is moved out
    // below.
    const std::string_view shown_tail = std::string_view(display).substr(prefix_length);
    tail_caret = caret == raw.size() ? derived::utf16_length(shown_tail)
                                     : walked_caret(raw, caret, shown_tail, config);
  }
  // prefix_length counts bytes, the caret UTF-16 units: for the prefix "tâi " 5 bytes become 4
  // units, and a tail caret of 2 gives 6.
  preedit.set_caret_utf16(static_cast<std::uint32_t>(
      derived::utf16_length(std::string_view(display).substr(0, prefix_length)) + *tail_caret));
  preedit.set_raw_input(state.raw_input);
  preedit.set_display_text(std::move(display));
  return preedit;
}

}  // namespace hoana::composing::transition
