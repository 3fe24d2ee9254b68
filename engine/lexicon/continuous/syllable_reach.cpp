/*
 * Tells how far a typed reading reaches into a word, by spelling the word in the typed key's
 * family and comparing from the start. syllable_ends picks the spelling and returns its syllable
 * ends in bytes, leaving the Latin families to covering, which removes tone digits when none were
 * typed. runs_past answers a narrower yes-or-no question syllable by syllable, without building
 * the whole spelling, and must treat digits and repeated ends as covering does.
 */
#include "engine/lexicon/continuous/syllable_reach.h"

#include <string>

#include "engine/lexicon/continuous/text.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"

namespace hoana::lexicon::continuous {
namespace {

namespace unicode = phonetics::unicode;
using hoana::text::utf8::is_boundary;
using phonetics::key_family::KeyFamily;
using text::has_ascii_digit;
using text::has_tps_tone_mark;

}  // namespace

// Gives no value both for an unknown prefix and for a typed text that does not begin the word. The
// ends belong to the spelling compared, so they can be set against typed.size().
std::optional<SyllableReach::Ends> SyllableReach::syllable_ends(std::string_view prefix,
                                                                std::string_view typed,
                                                                std::string_view reading) {
  const std::optional<KeyFamily> family = phonetics::key_family::from_prefix(prefix);
  if (!family) return std::nullopt;
  if (*family == KeyFamily::Tps) {
    const phonetics::syllable::FaceEnds fe =
        has_tps_tone_mark(typed) ? phonetics::tps::tps_num_syllable_ends_from_tl(reading)
                                 : phonetics::tps::tps_notone_syllable_ends_from_tl(reading);
    if (text::tps_face_begins_with(fe.face, typed)) return fe.ends;
    return std::nullopt;
  }
  const phonetics::syllable::FaceEnds fe =
      *family == KeyFamily::Tl ? phonetics::syllable::tl_num_syllable_ends_from_tl(reading)
                               : phonetics::syllable::poj_num_syllable_ends_from_tl(reading);
  return covering(typed, fe.face, fe.ends, !has_ascii_digit(typed));
}

// Without tones typed, digits are cut from the face and the ends move with it: "tai5oan5" with
// ends 4 and 8 becomes "taioan" with ends 3 and 6, so "taio" matches. One typed digit switches to
// the full face, which "taioan5" would not match.
std::optional<SyllableReach::Ends> SyllableReach::covering(std::string_view typed,
                                                           std::string_view face,
                                                           std::span<const std::uint32_t> ends,
                                                           bool toneless) {
  if (!toneless) {
    if (!face.starts_with(typed)) return std::nullopt;
    return Ends(ends.begin(), ends.end());
  }
  std::string shortened;
  shortened.reserve(face.size());
  Ends moved;
  moved.reserve(ends.size());
  std::size_t pos = 0;  // in face, up to which digits have been removed
  const auto take_until = [&](std::size_t stop) {
    for (; pos < stop; ++pos) {
      if (!unicode::is_ascii_digit(static_cast<unsigned char>(face[pos]))) shortened += face[pos];
    }
  };
  std::uint32_t previous_end = 0;
  for (const std::uint32_t end : ends) {
    // Ends must rise, stay inside the face and fall between whole UTF-8 characters; otherwise the
    // answer is no value, as for a mismatch.
    if (end < previous_end || end > face.size() || !is_boundary(face, end)) {
      return std::nullopt;
    }
    previous_end = end;
    take_until(end);
    const auto at = static_cast<std::uint32_t>(shortened.size());
    // A piece made only of digits adds no bytes, and keeping its end twice would make the
    // next-to-last end equal the last.
    if (moved.empty() || moved.back() != at) moved.push_back(at);
  }
  take_until(face.size());
  if (!std::string_view(shortened).starts_with(typed)) return std::nullopt;
  return moved;
}

bool SyllableReach::runs_past(std::string_view typed, std::string_view display, bool poj) {
  const bool toneless = !has_ascii_digit(typed);
  std::size_t matched = 0;  // bytes of typed met so far
  std::size_t length = 0;   // of the face so far, without digits when toneless
  std::size_t ends = 0;     // syllable ends counted, equal neighbours once when toneless
  std::size_t last_end = 0;
  std::size_t second_last_end = 0;
  const auto add_syllable = [&](std::string_view syllable) {
    for (const char c : phonetics::syllable::syllable_num_face(syllable, poj)) {
      if (toneless && unicode::is_ascii_digit(static_cast<unsigned char>(c))) continue;
      if (matched < typed.size()) {
        if (typed[matched] != c) return false;
        ++matched;
      }
      ++length;
    }
    // The test for the first end is needed because last_end starts at 0 and would hide a first
    // syllable of no length.
    if (!toneless || ends == 0 || last_end != length) {
      second_last_end = last_end;
      last_end = length;
      ++ends;
    }
    return true;
  };
  if (!phonetics::api::for_each_tl_syllable(
          display, [&](std::string_view piece) { return piece.empty() || add_syllable(piece); })) {
    return false;
  }
  // The word may run out before the typed text does, so the full match is checked. Two ends are
  // required because second_last_end is still 0 after one, which an empty typed text would
  // satisfy. For "tai" against ends 3 and 6 the result is true; for "taio" it is false.
  return matched == typed.size() && ends >= 2 && second_last_end >= typed.size();
}

}  // namespace hoana::lexicon::continuous
