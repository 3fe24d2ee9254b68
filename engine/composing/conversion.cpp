/*
 * Turns converted segments into two other forms: a nailed segment placed after those already
 * nailed, and a run of pieces that covers the raw text up to a position without holes. Both cut
 * from the raw text by byte offset, so a caller must pass the buffer the segments were built from.
 */
#include "engine/composing/conversion.h"

#include "engine/composing/derived.h"
#include "engine/phonetics/api.h"

namespace hoana::composing::conversion {

namespace {

ConvertedSegment raw_piece(std::string_view raw, std::size_t start, std::size_t end) {
  ConvertedSegment piece;
  piece.display = derived::without_spaces(raw.substr(start, end - start));
  piece.start = start;
  piece.end = end;
  return piece;
}

}  // namespace

api::NailedSegment ConvertedSegment::nailed_as_shown(
    std::string_view raw, std::span<const api::NailedSegment> nailed) const {
  api::NailedSegment out;
  out.text = display;
  out.canonical = display;
  out.typed = std::string(raw.substr(start, end - start));
  out.association_tl = association;
  out.hanji = hanji && !hanji->empty() ? hanji : std::nullopt;
  // Nailed offsets count along the nailed texts, not the raw buffer: after a last one ending at 6,
  // a segment typed with 3 bytes becomes [6, 9).
  out.start = nailed.empty() ? 0 : nailed.back().end;
  out.end = out.start + out.typed.size();
  out.picked = false;
  out.syllable_count = syllable_count;
  return out;
}

std::size_t Conversion::closed_end() const { return segments.empty() ? 0 : segments.back().end; }

std::vector<ConvertedSegment> Conversion::pieces_before(std::string_view raw,
                                                        std::size_t position) const {
  position = std::min(position, raw.size());
  std::vector<ConvertedSegment> pieces;
  std::size_t previous_end = 0;
  for (const ConvertedSegment& segment : segments) {
    // A segment that straddles the position is not cut. With segments [0, 3) and [3, 9) and
    // position 6, the first is kept and [3, 6) comes out as a raw piece.
    if (segment.end > position) break;
    if (segment.start > previous_end) pieces.push_back(raw_piece(raw, previous_end, segment.start));
    pieces.push_back(segment);
    previous_end = segment.end;
  }
  if (position > previous_end) pieces.push_back(raw_piece(raw, previous_end, position));
  return pieces;
}

bool is_requested_for_composition(std::span<const api::NailedSegment> nailed,
                                  std::string_view raw_input) {
  if (phonetics::api::contains_tps(raw_input)) return true;
  for (const api::NailedSegment& segment : nailed) {
    if (phonetics::api::contains_tps(segment.typed)) return true;
  }
  return false;
}

}  // namespace hoana::composing::conversion
