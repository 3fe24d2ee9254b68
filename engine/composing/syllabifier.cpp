/*
 * Finds where syllables can end in a text, starting from a given byte offset. The public entry
 * points choose a routine by mode; each one supplies the ends of single syllables from a position,
 * and reachable_ends chains these up to a maximum number of syllables. Ends of one position are
 * kept as a bit mask of distances in a memo, so overlapping walks do not ask the inventory again.
 * The memo is looked up by position alone, so one memo must serve one text with the same mode,
 * inventory and separators. Separators are barriers that no syllable may cross.
 */
#include "engine/composing/syllabifier.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/lexicon/syllable_inventory.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/text/utf8.h"

namespace hoana::composing::syllabifier {

namespace {

using text::utf8::is_boundary;

// The longest stretch tried as one syllable, in bytes. A longer one is never found, whatever the
// inventory holds.
constexpr std::size_t kRomanSpanBytes = 10;
constexpr std::size_t kTpsSpanBytes = 24;
static_assert(kTpsSpanBytes < 32 && kRomanSpanBytes < 32, "an end's distance fits a mask bit");

using Mask = kept::SingleEnds::Mask;

// Bit n stands for an end n bytes after the position, so distance must be below the mask's width.
Mask bit_at(std::size_t distance) { return Mask{1} << distance; }

bool contains(std::span<const std::size_t> positions, std::size_t p) {
  return std::find(positions.begin(), positions.end(), p) != positions.end();
}

// Separators at the edges do not count: a syllable may start or end at one but not contain one.
bool separator_strictly_between(std::span<const std::size_t> separators, std::size_t low,
                                std::size_t high) {
  return std::any_of(separators.begin(), separators.end(),
                     [&](std::size_t s) { return low < s && s < high; });
}

bool strictly_inside(std::span<const Segment> segments, std::size_t p) {
  return std::any_of(segments.begin(), segments.end(),
                     [&](const Segment& s) { return s.first < p && p < s.second; });
}

// Breadth-first over syllable ends: each reachable position is expanded once. next_ends(p)
// gives the ends of single syllables from p. The ends go into reached, which is emptied first.
template <typename NextEnds>
void reachable_ends(std::size_t start, std::size_t max_syllables, const NextEnds& next_ends,
                    kept::SingleEnds& memo, std::vector<std::size_t>& reached) {
  // A handful of positions: flat vectors beat node-based containers here, and the queue's
  // buffer serves every walk of the text (next_ends never walks).
  reached.clear();
  std::vector<std::pair<std::size_t, std::size_t>>& queue = memo.walk_queue();
  // Each entry holds a position and the number of syllables used to reach it. If 0 leads to 2 and
  // 3, and 3 leads to 5, a limit of 2 gives 2, 3 and 5, while a limit of 1 gives 2 and 3.
  queue.assign(1, {start, 0});
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // A copy and not a reference, because emplace_back below may move the queue's storage.
    const auto [position, count] = queue[i];
    if (count >= max_syllables) continue;
    std::optional<Mask> known = memo.find(position);
    if (!known) {
      known = next_ends(position);
      memo.put(position, *known);
    }
    // Takes the lowest set bit and then clears it: the mask 10100 in binary yields distances 2 and
    // 4.
    for (Mask left = *known; left != 0; left &= left - 1) {
      const std::size_t end = position + static_cast<std::size_t>(std::countr_zero(left));
      // Breadth-first order reaches a position with the fewest syllables first. A later arrival
      // could not get any further, so it is dropped.
      if (std::find(reached.begin(), reached.end(), end) != reached.end()) continue;
      // Room for a span's ends at once: most walks reach none or a dozen.
      if (reached.empty()) reached.reserve(16);
      reached.push_back(end);
      queue.emplace_back(end, count + 1);
    }
  }
  // Positions are found in order of syllable count, so they are sorted to give the caller rising
  // offsets.
  std::sort(reached.begin(), reached.end());
}

void tps_span_endings(std::string_view input, std::size_t start, const SyllableInventory& inventory,
                      std::size_t max_syllables, std::span<const std::size_t> separators,
                      kept::SingleEnds& memo, std::vector<std::size_t>& out) {
  // Cleared before the early return, so a reused buffer does not keep the ends of an earlier call.
  out.clear();
  if (start >= input.size() || !is_boundary(input, start)) return;
  // The spacing dot above is read as the combining one; both take two bytes.
  std::string symbols;
  std::string_view text = input;
  // The lengths match, so offsets, separators and memo entries made for the input also hold for
  // the rewritten text.
  if (text.find("\xCB\x99") != std::string_view::npos) {
    symbols = phonetics::tps::key_symbols(input, false);
    text = symbols;
  }
  reachable_ends(
      start, max_syllables,
      [&](std::size_t position) {
        Mask ends = 0;
        const std::size_t last = std::min(position + kTpsSpanBytes, text.size());
        // Everything these ends read: the text up to one character past the last end, whether
        // the text ends there, and the separators in that stretch.
        std::string context;
        // The shared map is looked up by content, not position, so a stretch met elsewhere can
        // reuse the answer. That is why separators are written as distances: one at 9 seen from
        // position 3 becomes "6,".
        if (memo.shared() != nullptr) {
          std::size_t past = last;
          // The character past the last end is included because a tone mark there rules that end
          // out. The sign after it keeps a stretch at the end of the text apart from the same
          // bytes followed by more.
          if (past < text.size()) past += text::utf8::decode_at(text, past).length;
          context.assign(text.substr(position, past - position));
          context += past == text.size() ? '$' : '+';
          for (const std::size_t s : separators) {
            if (s > position && s <= past) context += std::to_string(s - position) + ',';
          }
          if (const auto hit = memo.shared()->find(context); hit != memo.shared()->end()) {
            return hit->second;
          }
        }
        for (std::size_t end = position + 1; end <= last; ++end) {
          if (!is_boundary(text, end) || separator_strictly_between(separators, position, end)) {
            continue;
          }
          std::vector<std::size_t> kept;
          // A separator at the end is passed to the inventory as the start of the span's last
          // character, counted from position. Separators further in have already been ruled out.
          if (end > position && contains(separators, end)) {
            kept.push_back(text::utf8::sequence_start(text, end) - position);
          }
          const std::string_view span = text.substr(position, end - position);
          if (!inventory.contains_in_tps_readings(span, kept)) continue;
          // A tone mark right after the span belongs to its syllable.
          if (end < text.size() &&
              phonetics::tps::is_tps_tone_mark(text::utf8::decode_at(text, end).code_point)) {
            continue;
          }
          // The tests above leave the ends that the inventory accepts and that no tone mark
          // follows.
          ends |= bit_at(end - position);
        }
        // An empty mask is stored too, so a stretch without any syllable is not tried again.
        if (memo.shared() != nullptr) memo.shared()->emplace(std::move(context), ends);
        return ends;
      },
      memo, out);
}

}  // namespace

// Changes ASCII letters alone and keeps the byte length, so offsets into the lowered text also fit
// the original.
void lower_ascii(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::vector<std::size_t> valid_span_endings_lowered_with_barriers(
    std::string_view text, std::size_t start, const SyllableInventory& inventory, InputMode mode,
    std::size_t max_syllables, std::span<const std::size_t> separators) {
  // The memo lives for this call only; callers that walk one text from several starts should pass
  // their own.
  kept::SingleEnds memo;
  return valid_span_endings_lowered_with_barriers(text, start, inventory, mode, max_syllables,
                                                  separators, memo);
}

std::vector<std::size_t> valid_span_endings_lowered_with_barriers(
    std::string_view text, std::size_t start, const SyllableInventory& inventory, InputMode mode,
    std::size_t max_syllables, std::span<const std::size_t> separators, kept::SingleEnds& memo) {
  std::vector<std::size_t> ends;
  valid_span_endings_lowered_with_barriers_into(text, start, inventory, mode, max_syllables,
                                                separators, memo, ends);
  return ends;
}

void valid_span_endings_lowered_with_barriers_into(std::string_view text, std::size_t start,
                                                   const SyllableInventory& inventory,
                                                   InputMode mode, std::size_t max_syllables,
                                                   std::span<const std::size_t> separators,
                                                   kept::SingleEnds& memo,
                                                   std::vector<std::size_t>& ends) {
  switch (mode) {
    case InputMode::Tps:
      tps_span_endings(text, start, inventory, max_syllables, separators, memo, ends);
      return;
    case InputMode::English: {
      // Without separators the memo of other calls may not hold: English ignores them.
      kept::SingleEnds own;
      tl::valid_span_endings_lowered_into(text, start, inventory, mode, max_syllables, {}, own,
                                          ends);
      return;
    }
    case InputMode::Tl:
    case InputMode::Poj:
      break;
  }
  tl::valid_span_endings_lowered_into(text, start, inventory, mode, max_syllables, separators, memo,
                                      ends);
}

// Tests the stretches between neighbouring separators, the first one starting at 0. For "taigi"
// with a separator at 3 just "tai" is tested; the text after the last separator is not. Separators
// are expected in rising order.
std::vector<Segment> one_syllable_segments(std::string_view text,
                                           const SyllableInventory& inventory, InputMode mode,
                                           std::span<const std::size_t> separators) {
  std::vector<Segment> segments;
  if ((mode != InputMode::Tl && mode != InputMode::Poj) || separators.empty()) return segments;
  std::size_t from = 0;
  for (const std::size_t to : separators) {
    if (from < to && to <= text.size() && is_boundary(text, from) && is_boundary(text, to) &&
        inventory.contains_in(mode, text.substr(from, to - from))) {
      segments.emplace_back(from, to);
    }
    // Moves on even when the stretch was no syllable, so the next one starts at this separator and
    // does not span two stretches.
    from = to;
  }
  return segments;
}

namespace tl {

namespace {

// is_single_syllable once the inventory's verdict on the stretch is known.
bool is_single_syllable_given(std::string_view text, std::size_t end,
                              std::span<const std::size_t> separators, bool in_inventory) {
  if (!in_inventory) return false;
  // A separator settles where the syllable ends, so the digit rule below does not apply.
  if (contains(separators, end)) return true;
  const auto digit = [&](std::size_t i) { return phonetics::syllable::is_tone_digit(text[i]); };
  // A tone digit right after the stretch belongs to its syllable: in "tai5" the end 3 is refused,
  // and 4 may pass. If the stretch already ends in a digit, a following digit does not matter.
  return !(end < text.size() && end > 0 && !digit(end - 1) && digit(end));
}

}  // namespace

// Judges the stretch and what follows it, not separators within it; single_ends_now tests those
// itself.
bool is_single_syllable(std::string_view text, const SyllableInventory& inventory, InputMode mode,
                        std::size_t start, std::size_t end,
                        std::span<const std::size_t> separators) {
  if (start > end || end > text.size() || !is_boundary(text, start) || !is_boundary(text, end)) {
    return false;
  }
  return is_single_syllable_given(text, end, separators,
                                  inventory.contains_in(mode, text.substr(start, end - start)));
}

std::vector<std::size_t> valid_span_endings_lowered(std::string_view text, std::size_t start,
                                                    const SyllableInventory& inventory,
                                                    InputMode mode, std::size_t max_syllables,
                                                    std::span<const std::size_t> separators) {
  kept::SingleEnds memo;
  return valid_span_endings_lowered(text, start, inventory, mode, max_syllables, separators, memo);
}

namespace {

Mask single_ends_now(std::string_view text, std::size_t position,
                     const SyllableInventory& inventory, InputMode mode,
                     std::span<const std::size_t> separators, std::span<const Segment> segments) {
  Mask ends = 0;
  // A position at the end of the text gives an empty stretch here, and the loop below does not
  // run.
  const std::size_t last = std::min(text.size(), position + kRomanSpanBytes);
  // One walk of the inventory answers for every stretch from this position.
  const std::uint64_t syllables =
      inventory.syllable_lengths_in(mode, text.substr(position, last - position));
  // Bit n of this word says whether the first n bytes form a syllable, so zero means that no end
  // can pass.
  if (syllables == 0) return ends;
  for (std::size_t end = position + 1; end <= last; ++end) {
    // An end may not cut a stretch that is one syllable between its separators. With "tai" closed
    // by a separator at 3, the end 2 is refused even if "ta" is a syllable.
    if (!is_boundary(text, end) || separator_strictly_between(separators, position, end) ||
        strictly_inside(segments, end)) {
      continue;
    }
    const bool in_inventory = ((syllables >> (end - position)) & 1U) != 0;
    if (is_single_syllable_given(text, end, separators, in_inventory)) {
      ends |= bit_at(end - position);
    }
  }
  return ends;
}

}  // namespace

// Shares its memo with the walks, so separators and segments must be the ones those walks use. The
// position itself is not checked; walks_from holds the tests for it.
kept::SingleEnds::Mask single_ends(std::string_view text, std::size_t position,
                                   const SyllableInventory& inventory, InputMode mode,
                                   std::span<const std::size_t> separators,
                                   std::span<const Segment> segments, kept::SingleEnds& memo) {
  if (const std::optional<Mask> known = memo.find(position)) return *known;
  const Mask ends = single_ends_now(text, position, inventory, mode, separators, segments);
  memo.put(position, ends);
  return ends;
}

// The same conditions under which valid_span_endings_lowered_into starts a walk, for callers that
// go step by step with single_ends.
bool walks_from(std::string_view text, std::size_t start, std::span<const Segment> segments) {
  return start < text.size() && is_boundary(text, start) && !strictly_inside(segments, start);
}

std::vector<std::size_t> valid_span_endings_lowered(std::string_view text, std::size_t start,
                                                    const SyllableInventory& inventory,
                                                    InputMode mode, std::size_t max_syllables,
                                                    std::span<const std::size_t> separators,
                                                    kept::SingleEnds& memo) {
  std::vector<std::size_t> ends;
  valid_span_endings_lowered_into(text, start, inventory, mode, max_syllables, separators, memo,
                                  ends);
  return ends;
}

void valid_span_endings_lowered_into(std::string_view text, std::size_t start,
                                     const SyllableInventory& inventory, InputMode mode,
                                     std::size_t max_syllables,
                                     std::span<const std::size_t> separators,
                                     kept::SingleEnds& memo, std::vector<std::size_t>& ends) {
  ends.clear();
  if (start >= text.size() || !is_boundary(text, start)) return;
  const std::vector<Segment> segments = one_syllable_segments(text, inventory, mode, separators);
  // Starting inside a known syllable would split it just as ending there would.
  if (strictly_inside(segments, start)) return;
  reachable_ends(
      start, max_syllables,
      [&](std::size_t position) {
        return single_ends_now(text, position, inventory, mode, separators, segments);
      },
      memo, ends);
}

std::vector<std::size_t> valid_span_endings(std::string_view text, std::size_t start,
                                            const SyllableInventory& inventory, InputMode mode,
                                            std::size_t max_syllables) {
  // A limit of 0 syllables can reach nothing, so this returns before the text is copied and
  // lowered.
  if (start >= text.size() || max_syllables == 0 || !is_boundary(text, start)) return {};
  std::string lowered(text);
  lower_ascii(lowered);
  // Without separators there are no one-syllable segments either, so just the inventory and the
  // digit rule decide.
  return valid_span_endings_lowered(lowered, start, inventory, mode, max_syllables, {});
}

}  // namespace tl
}  // namespace hoana::composing::syllabifier
