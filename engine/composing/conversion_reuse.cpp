/*
 * Decides for each new raw text how much of the last conversion can stand. conversion_for returns
 * the old one outright for an unchanged text and mask; otherwise build_segments compares the old
 * and new text around the two carets and either keeps old segments or converts everything up to
 * the last closed syllable. The decision and any conversion run inside one lexicon read, and the
 * engine's lookup cache is prepared for that lexicon and mask before the first lattice is asked of
 * it.
 */
#include "engine/composing/conversion_reuse.h"

#include <algorithm>

#include "engine/composing/kept/conversion_lookups.h"
#include "engine/composing/lexicon_read.h"
#include "engine/lexicon/syllable_inventory.h"
#include "engine/phonetics/api.h"
#include "engine/text/utf8.h"

namespace hoana::composing::transition {

namespace {

// The common beginning of two texts, ended on a character boundary of both.
std::size_t common_beginning(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  // Bytes are compared first, so the match can stop inside a character: two symbols encoded E3 84
  // 85 and E3 84 86 share two bytes, and the step back brings n to 0.
  std::size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  while (n > 0 && !(text::utf8::is_boundary(a, n) && text::utf8::is_boundary(b, n))) --n;
  return n;
}

// The segments chain from 0 without gaps and end at `end`.
bool unbroken_to(std::span<const conversion::ConvertedSegment> segments, std::size_t end) {
  std::size_t at = 0;
  for (const conversion::ConvertedSegment& segment : segments) {
    if (segment.start != at) return false;
    at = segment.end;
  }
  return !segments.empty() && at == end;
}

// The segments of raw, reusing those of the previous composition that the edit left valid.
std::optional<std::vector<conversion::ConvertedSegment>> build_segments(
    const lexicon::syllable_inventory::SyllableInventory& inventory, std::uint64_t install_serial,
    std::string_view raw, std::size_t caret, std::uint32_t mask, const api::EngineState* previous,
    conversion::ConversionFrequency* frequency, kept::ConversionLookups& cache) {
  cache.use_for(install_serial, mask, phonetics::InputMode::Tps);
  const std::vector<std::size_t> ends = conversion::closing_ends(raw, inventory, &cache);
  std::optional<std::size_t> greatest;
  // The ends come in edge order, not sorted, hence the search for the greatest. Without any end it
  // stays empty and convert returns none.
  if (!ends.empty()) greatest = *std::max_element(ends.begin(), ends.end());
  const auto afresh = [&] { return conversion::convert(raw, greatest, mask, frequency, &cache); };
  if (previous == nullptr || previous->conversion->mask != mask) return afresh();
  const std::vector<conversion::ConvertedSegment>& old = previous->conversion->segments;
  const std::string_view old_raw = previous->raw_input;
  if (caret == raw.size()) {
    // Typing at the end leaves the old words valid as long as they cover the same text up to the
    // last closed syllable. A new symbol that closes nothing therefore costs no conversion, while
    // a newly closed syllable moves greatest past the old chain and forces one.
    if (greatest && unbroken_to(old, *greatest) && old_raw.size() >= *greatest &&
        raw.substr(0, *greatest) == old_raw.substr(0, *greatest)) {
      return old;
    }
    return afresh();
  }
  const std::size_t old_caret = std::min(previous->caret, old_raw.size());
  // Both texts must agree after their carets; otherwise the change is not confined to the part
  // before the caret and no old segment can be placed.
  if (raw.substr(caret) != old_raw.substr(old_caret)) return afresh();
  // Repeated characters can carry the common beginning past the edit, so both carets cap it. With
  // "xaa" and caret 1 becoming "xaaa" and caret 2, three bytes agree but the edit starts at 1.
  const std::size_t edit_start = std::min({common_beginning(raw, old_raw), caret, old_caret});
  std::vector<conversion::ConvertedSegment> kept =
      conversion::words_outside_the_edit(old, edit_start, old_caret, caret);
  // r and p bound the hole around the caret: the last kept end before it and the first kept start
  // after it.
  std::size_t r = 0;
  std::size_t p = raw.size();
  for (const conversion::ConvertedSegment& segment : kept) {
    if (segment.end <= caret) r = std::max(r, segment.end);
    if (segment.start >= caret) p = std::min(p, segment.start);
  }
  // The kept words stand until a syllable closes in the hole at or after the caret. With r = 3,
  // caret 6 and p = 9, an end at 6 or 9 converts afresh, while one at 5 leaves the hole as raw
  // text.
  const bool closes_in_gap = std::any_of(
      ends.begin(), ends.end(), [&](std::size_t e) { return e >= caret && e > r && e <= p; });
  if (r < p && closes_in_gap) return afresh();
  return kept;
}

// Builds the conversion of raw under the read lock; none without a dictionary or inventory.
std::optional<conversion::Conversion> build_conversion(const api::Engine& engine,
                                                       std::string_view raw, std::size_t caret,
                                                       std::uint32_t mask,
                                                       conversion::ConversionFrequency* frequency) {
  // Null unless the old state has a conversion, which lets build_segments read
  // previous->conversion without a check.
  const api::EngineState* previous =
      engine.state() && engine.state()->conversion ? &*engine.state() : nullptr;
  auto segments =
      lexicon_read::with_lexicon([&](const lexicon::handle::EngineState& state)
                                     -> std::optional<std::vector<conversion::ConvertedSegment>> {
        if (!state.syllables) return std::nullopt;
        return build_segments(*state.syllables, state.install_serial, raw, caret, mask, previous,
                              frequency, engine.conversion_lookups());
      });
  if (!segments || !*segments) return std::nullopt;
  return conversion::Conversion{std::move(**segments), mask};
}

}  // namespace

std::optional<conversion::Conversion> conversion_for(const api::Engine& engine,
                                                     std::string_view raw, std::size_t caret,
                                                     const engine::AppConfig& config,
                                                     conversion::ConversionFrequency* frequency) {
  const std::optional<std::uint32_t> mask = api::current_source_mask(config);
  if (!mask || !phonetics::api::contains_tps(raw)) return std::nullopt;
  const conversion::Conversion* previous =
      engine.state() && engine.state()->conversion ? &*engine.state()->conversion : nullptr;
  if (previous && previous->mask == *mask && engine.state()->raw_input == raw) return *previous;
  auto built = build_conversion(engine, raw, caret, *mask, frequency);
  // An edit can drop every old word without closing a syllable; that empty list becomes none, so a
  // built conversion has at least one segment.
  if (built && built->segments.empty()) return std::nullopt;
  return built;
}

}  // namespace hoana::composing::transition
