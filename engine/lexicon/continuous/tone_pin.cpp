/*
 * Decides whether a stored reading agrees with what the user typed about tones, for
 * phonetic-symbol and for romanised input. TonePin::admits picks the check by the variant held:
 * symbols are rebuilt syllable by syllable and compared with the key at each close, romanised text
 * is walked against the reading and its syllable ends are tested, and a free pin accepts
 * everything. admits_custom first turns a user word's roman text into a reading and then goes the
 * same way. append_identity writes the pin as a compact text, with a leading letter for the
 * variant.
 */
#include "engine/lexicon/continuous/tone_pin.h"

#include <array>

#include "engine/lexicon/continuous/text.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/custom_search.h"
#include "engine/phonetics/kept/conversions.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"

namespace hoana::lexicon::continuous {
namespace {

namespace unicode = phonetics::unicode;
using hoana::text::utf8::is_boundary;
using text::has_tps_tone_mark;

constexpr std::string_view kTpsPrefix =
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Tps);

// Offsets in TpsClose count bytes without tone marks, so a marked key has to pass through here
// before any offset is applied to it.
std::string without_tps_tone_marks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (auto [cp, offset, length] : unicode::code_points(s)) {
    if (!phonetics::tps::is_tps_tone_mark(cp)) out.append(s.substr(offset, length));
  }
  return out;
}

// The symbols of the reading, syllable by syllable, must close exactly where the typed key's
// syllables closed, with the tones the user marked.
bool admits_symbols(const TonePin::Symbols& pin, std::optional<std::string_view> key,
                    std::string_view reading) {
  // The dictionary key, when given, replaces the pin's own, since the two may differ in ambiguous
  // symbols; the closes still come from the pin.
  std::string_view k = key.value_or(std::string_view(pin.key));
  if (k.starts_with(kTpsPrefix)) {
    k.remove_prefix(kTpsPrefix.size());
  } else if (k.find(':') != std::string_view::npos) {
    return true;  // a key of another family is not constrained
  }
  if (pin.tones.empty()) return true;
  std::string unmarked;
  if (has_tps_tone_mark(k)) {
    unmarked = without_tps_tone_marks(k);
    // k now views unmarked, which is declared outside the if so that it outlives the comparisons
    // below.
    k = unmarked;
  }

  const std::vector<std::string_view> pieces = phonetics::api::tl_syllables(reading);
  std::size_t next = 0;
  std::string accumulated;
  char tone = 0;  // of the last syllable appended to `accumulated`
  std::vector<char> closed;
  closed.reserve(pin.tones.size());
  for (const TpsClose& close : pin.tones) {
    const std::uint64_t x = close.offset;
    // A close at 0 would end no syllable. Refusing it also means the loop below runs at least once
    // before the first tone is recorded, so tone is a real digit by then.
    if (x == 0) return false;
    // Several syllables may be appended before one close, and then only the last one's tone is
    // recorded. With a single close at 12, a reading whose syllables end at 6 and 12 has just its
    // second tone tested.
    while (accumulated.size() < x) {
      while (next < pieces.size() && pieces[next].empty()) ++next;
      if (next == pieces.size()) return false;
      const std::string numbered = phonetics::api::to_tone_number(pieces[next++]);
      if (numbered.empty() || !unicode::is_ascii_digit(static_cast<unsigned char>(numbered.back())))
        return false;
      accumulated += phonetics::tps::tps_notone_from_numeric_token(numbered);
      tone = numbered.back();
    }
    if (x > k.size() || !is_boundary(k, x)) return false;
    const std::string_view typed = k.substr(0, x);
    // Overshooting fails here: with a close at 6, a first syllable of 9 bytes leaves accumulated
    // longer than x. The spelling variant gets a second chance, but must also be exactly x bytes
    // long. Symbols after the last close are not compared.
    if (accumulated.size() != x || accumulated != typed) {
      const std::string variant = phonetics::tps::tps_notone_or_variant(accumulated);
      if (variant.empty() || variant.size() != x || variant != typed) return false;
    }
    closed.push_back(tone);
  }
  // closed runs parallel to pin.tones, one digit for each close, so the same index pairs a
  // requirement with the tone found.
  for (std::size_t i = 0; i < closed.size(); ++i) {
    if (!pin.tones[i].tone.accepts(closed[i])) return false;
  }
  return true;
}

bool admits_latin(const TonePin::Latin& pin, std::string_view reading) {
  const auto walk = phonetics::syllable::typed_syllable_walk(pin.typed, pin.mode, reading);
  // A walk that fails or does not use up the typed text refuses the reading before pins and
  // barriers are looked at.
  if (!walk || !walk->used_up) return false;
  const std::vector<std::size_t>& ends = walk->ends;
  if (!pin.neutral_pins.empty()) {
    const std::vector<bool> flags = phonetics::syllable::tl_syllable_khinsiann_flags(reading);
    for (const TonePin::NeutralPin& p : pin.neutral_pins) {
      // The first syllable has no preceding end to look up, so it is handled apart. Only a neutral
      // first syllable against a pin that asks for a non-neutral one is refused; a pin asking for
      // neutral here lets either through.
      if (p.offset == 0) {
        if (!flags.empty() && flags.front() && !p.neutral) return false;
        continue;
      }
      bool found = false;
      for (std::size_t j = 1; j <= ends.size() && !found; ++j) {
        // The syllable starting at an offset is the one after the syllable ending there: with ends
        // 3 and 6, a pin at 3 is found at j = 1 and reads flags[1]. A pin at the last end, 6, has
        // no following flag and is accepted.
        found = ends[j - 1] == p.offset && (j >= flags.size() || flags[j] == p.neutral);
      }
      if (!found) return false;
    }
  }
  for (const std::size_t e : ends) {
    for (const TonePin::Barrier& b : pin.barriers) {
      // Both bounds are exclusive: a barrier from 2 to 5 refuses ends at 3 and 4 but allows 2 and
      // 5.
      if (b.low < e && e < b.high) return false;
    }
  }
  return true;
}

}  // namespace

bool ToneRequirement::accepts(char tone) const {
  switch (kind_) {
    case Kind::Digit:
      return tone == digit_;
    case Kind::Unmarked:
      return tone == '1' || tone == '4';
    case Kind::Any:
      break;
  }
  return true;
}

bool TonePin::admits(std::optional<std::string_view> key, std::string_view reading) const {
  if (const auto* symbols = std::get_if<Symbols>(&value_)) {
    return admits_symbols(*symbols, key, reading);
  }
  if (const auto* latin = std::get_if<Latin>(&value_)) return admits_latin(*latin, reading);
  return true;
}

bool TonePin::admits_custom(std::string_view roman, phonetics::InputMode input_mode) const {
  // Leaving early here spares a free pin the conversion of the roman text.
  if (is_free()) return true;
  // Derived once per mode: the same few custom words come with key after key.
  const std::string& reading =
      phonetics::kept::memo(phonetics::kept::Conversion::PinnedReading, input_mode)
          .get(roman, [&](std::string_view text) {
            return input_mode == phonetics::InputMode::Tps
                       ? phonetics::custom_search::custom_search_reading(text)
                       : phonetics::api::canonical_tl_form(text, input_mode);
          });
  // With no key passed, a symbol pin is checked against its own typed key.
  return admits(std::nullopt, reading);
}

void TonePin::append_identity(std::string& out) const {
  const auto number = [&](std::uint64_t n) {
    out += std::to_string(n);
    out += ',';
  };
  if (const auto* symbols = std::get_if<Symbols>(&value_)) {
    out += 'S';
    out += symbols->key;
    // The zero byte ends the key, so its last characters cannot run into the first number.
    out += '\0';
    for (const auto& close : symbols->tones) {
      number(close.offset);
      number(static_cast<std::uint64_t>(close.tone.kind()));
      // The digit is always one byte, so the next number starts right after it: a close at 6
      // asking for tone 5 gives "6,0,5". For the other kinds this byte is zero, so the text must
      // be handled by length, not as a C string.
      out += close.tone.digit();
    }
  } else if (const auto* latin = std::get_if<Latin>(&value_)) {
    out += 'L';
    out += latin->typed;
    out += '\0';
    number(static_cast<std::uint64_t>(latin->mode));
    for (const auto& p : latin->neutral_pins) {
      number(p.offset);
      out += p.neutral ? 'n' : 'o';
    }
    // Separates the two lists, either of which may be empty: mode 0, a neutral pin at 3 and a
    // barrier from 2 to 5 give "0,3,n|2,5,".
    out += '|';
    for (const auto& b : latin->barriers) {
      number(b.low);
      number(b.high);
    }
  } else {
    out += 'F';
  }
}

}  // namespace hoana::lexicon::continuous
