/*
 * Holds typed text, in romanisation or phonetic symbols, against stored Tâi-lô readings. TonePin
 * decides whether a reading agrees with the tones, neutral marks and syllable boundaries fixed by
 * typing. SyllableReach works on a reading's face, the plain text that typed text is compared
 * with, and gives the places where its syllables end; toneless_match compares a toneless key with
 * the whole face. Offsets throughout are UTF-8 bytes, so a phonetic symbol such as ㄍ counts three.
 * The tests share only the constant readings below and need no order.
 */
#include "engine/lexicon/continuous/tone_pin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lexicon/continuous/syllable_reach.h"
#include "engine/lexicon/continuous/toneless_match.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/syllable.h"

namespace {

using hoana::phonetics::InputMode;

using hoana::lexicon::continuous::SyllableReach;
using hoana::lexicon::continuous::TonePin;
using hoana::lexicon::continuous::ToneRequirement;
using hoana::lexicon::continuous::TpsClose;
namespace toneless_match = hoana::lexicon::continuous::toneless_match;
using Ends = SyllableReach::Ends;

// Readings as the dictionary stores them.
const std::string kKa = "ka";                             // tone 1
// á, à, ì and â are single precomposed code points, while a̍ and n̄ need a combining mark after
// the letter. The escapes fix those bytes, so an editor that normalises text cannot change the
// input.
const std::string kKa2 = "k\u00E1";                       // ká
const std::string kKa3 = "k\u00E0";                       // kà
const std::string kKah = "kah";                           // tone 4
const std::string kKah8 = "ka\u030Dh";                    // ka̍h
const std::string kTsiah8 = "tsia\u030Dh";                // tsia̍h
const std::string kTsiahPng = "tsia\u030Dh-pn\u0304g";    // tsia̍h-pn̄g
const std::string kKhiLaiNeutral = "kh\u00EC--l\u00E2i";  // khì--lâi
const std::string kKhiLai = "kh\u00EC-l\u00E2i";          // khì-lâi

const std::string kGa = "ㄍㄚ";  // 6 bytes

TEST(TonePin, FreeAdmitsAnything) {
  const TonePin pin;
  EXPECT_TRUE(pin.admits(std::nullopt, "not a reading at all"));
  EXPECT_TRUE(pin.admits("tps:ㄅ", ""));
  EXPECT_TRUE(pin.admits_custom("zzz9", InputMode::Tps));
}

// A close pairs a byte offset in the typed symbols with a tone requirement: a syllable of the
// reading, spelled in symbols, has to end exactly there and carry a fitting tone. Unmarked stands
// for the tones written without a mark, 1 and 4.
TEST(TonePin, Symbols) {
  struct Case {
    std::string what;
    TonePin pin;
    std::optional<std::string> key;
    std::string reading;
    bool admitted;
  };
  const auto one = [](std::string key, ToneRequirement tone) {
    return TonePin(TonePin::Symbols{std::move(key), {TpsClose{6, tone}}});
  };
  const TonePin unmarked = one("tps:" + kGa, ToneRequirement::unmarked());
  const TonePin any = one("tps:" + kGa, ToneRequirement::any());
  const TonePin stop_unmarked =
      TonePin(TonePin::Symbols{"tps:ㄍㄚㆷ", {TpsClose{9, ToneRequirement::unmarked()}}});
  // ㄍㄚˋㄍㄚ: offsets count the symbols after the tone mark is removed.
  const TonePin two = TonePin(TonePin::Symbols{
      "tps:ㄍㄚ\u02CBㄍㄚ",
      {TpsClose{6, ToneRequirement::tone('2')}, TpsClose{12, ToneRequirement::unmarked()}}});
  // Offset 3 falls between ㄍ and ㄚ, where no syllable of ka-ka ends, so even a requirement for any
  // tone fails.
  const TonePin inside =
      TonePin(TonePin::Symbols{"tps:ㄍㄚㄍㄚ", {TpsClose{3, ToneRequirement::any()}}});
  // A close at 0 cannot be met, and unlike an empty list of closes it rejects.
  const TonePin at_zero =
      TonePin(TonePin::Symbols{"tps:" + kGa, {TpsClose{0, ToneRequirement::any()}}});
  // With the pin named two, ká-ka ends at 6 in tone 2 and at 12 in tone 1, and passes. ka-ka ends
  // at the same places but fails the first tone, and ká alone stops at 6, short of 12. For the key
  // ㄍㄚ, kah is three symbols and ends at 9, not 6. A matched key of another family is admitted
  // without a look at tones: poj:ka2 passes with ká, which the same pin rejects under its own key.
  const std::vector<Case> cases = {
      {"no entries admits every reading",
       TonePin(TonePin::Symbols{"tps:" + kGa, {}}),
       {},
       kKa2,
       true},
      {"key of another family admits", unmarked, "poj:ka2", kKa2, true},
      {"hanzi key admits", unmarked, "hanzi:加", "x", true},
      {"unmarked accepts tone 1", unmarked, {}, kKa, true},
      {"unmarked rejects tone 2", unmarked, {}, kKa2, false},
      {"unmarked rejects tone 3", unmarked, {}, kKa3, false},
      {"unmarked accepts tone 4", stop_unmarked, {}, kKah, true},
      {"unmarked rejects tone 8", stop_unmarked, {}, kKah8, false},
      {"any accepts tone 2", any, {}, kKa2, true},
      {"any accepts tone 3", any, {}, kKa3, true},
      {"a longer syllable does not close at the offset", any, {}, kKah, false},
      {"the matched key replaces the pin's own", unmarked, "tps:ㄎㄚ", "kha", true},
      {"without a matched key the pin's own counts", unmarked, {}, "kha", false},
      {"tone marks leave the key before offsets count", two, {}, "k\u00E1-ka", true},
      {"second syllable with a tone mark", two, {}, "k\u00E1-k\u00E1", false},
      {"first syllable without its tone", two, {}, "ka-ka", false},
      {"offset inside a reading syllable", inside, {}, "ka-ka", false},
      {"offset 0 rejects", at_zero, {}, kKa, false},
      {"reading too short for the offset", two, {}, kKa2, false},
      {"typed ㄛ meets a reading spelled ㄜ",
       TonePin(TonePin::Symbols{"tps:ㄛ", {TpsClose{3, ToneRequirement::unmarked()}}}),
       {},
       "or",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string_view> key =
        c.key ? std::optional<std::string_view>(*c.key) : std::nullopt;
    EXPECT_EQ(c.pin.admits(key, c.reading), c.admitted);
  }
}

// A Latin pin follows the typed letters through the reading's syllables and checks a tone where a
// digit was typed. The typed text may stop early, as tsiahp does in tsia̍h-pn̄g, but may not run
// on past the reading.
TEST(TonePin, Latin) {
  struct Case {
    std::string what;
    TonePin::Latin pin;
    std::string reading;
    bool admitted;
  };
  const auto typed = [](std::string text) {
    return TonePin::Latin{std::move(text), {}, {}, InputMode::Tl};
  };
  // In khilai the second syllable begins at 3, and 2 lies inside the first. The flag tells whether
  // the syllable beginning there must be neutral, which a reading shows by a double hyphen before
  // it.
  const auto with_neutral = [](std::uint64_t offset, bool neutral) {
    return TonePin::Latin{"khilai", {{offset, neutral}}, {}, InputMode::Tl};
  };
  // kanan can be kan-an, with ends 3 and 5, or ka-nan, with ends 2 and 5. The barrier (2, 5)
  // rejects the first, which ends a syllable strictly between the bounds, and admits the second,
  // which ends on both.
  const auto with_barrier = [](std::uint64_t low, std::uint64_t high) {
    return TonePin::Latin{"kanan", {}, {{low, high}}, InputMode::Tl};
  };
  TonePin::Latin tps_mode = typed("ka");
  tps_mode.mode = InputMode::Tps;
  TonePin::Latin poj = typed("chiahpng");
  poj.mode = InputMode::Poj;
  // Offset 0 is a special case: a neutral pin there accepts plain ah, though the same mismatch at
  // offset 3 is rejected. A toned pin at 0 still rejects --ah.
  const std::vector<Case> cases = {
      {"typed toneless, walks the reading", typed("tsiahpng"), kTsiahPng, true},
      {"typed tone digit agrees", typed("tsiah8png"), kTsiahPng, true},
      {"typed tone digit disagrees", typed("tsiah4png"), kTsiahPng, false},
      {"typed text ends inside the reading", typed("tsiahp"), kTsiahPng, true},
      {"typed text longer than the reading", typed("tsiahpng"), kTsiah8, false},
      {"typed text departs from the reading", typed("tsiann"), kTsiah8, false},
      {"Pe̍h-ōe-jī letters", poj, kTsiahPng, true},
      {"phonetic-symbol mode rejects", tps_mode, kKa, false},
      {"neutral pin met", with_neutral(3, true), kKhiLaiNeutral, true},
      {"neutral pin on a toned syllable", with_neutral(3, true), kKhiLai, false},
      {"toned pin met", with_neutral(3, false), kKhiLai, true},
      {"toned pin on a neutral syllable", with_neutral(3, false), kKhiLaiNeutral, false},
      {"pin where no syllable begins", with_neutral(2, false), kKhiLai, false},
      {"pin at 0, first syllable neutral, pin says toned",
       TonePin::Latin{"ah", {{0, false}}, {}, InputMode::Tl}, "--ah", false},
      {"pin at 0, first syllable neutral, pin says neutral",
       TonePin::Latin{"ah", {{0, true}}, {}, InputMode::Tl}, "--ah", true},
      {"pin at 0 says neutral, first syllable toned: satisfied",
       TonePin::Latin{"ah", {{0, true}}, {}, InputMode::Tl}, "ah", true},
      {"barrier (2, 5) against ends 3 and 5", with_barrier(2, 5), "kan-an", false},
      {"barrier (2, 5) against ends 2 and 5", with_barrier(2, 5), "ka-nan", true},
      {"barrier (3, 5) against ends 3 and 5", with_barrier(3, 5), "kan-an", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TonePin(c.pin).admits(std::nullopt, c.reading), c.admitted);
  }
}

TEST(TonePin, BarrierAgainstEndsThreeAndSix) {
  const TonePin pin(TonePin::Latin{"kankan", {}, {{2, 5}}, InputMode::Tl});
  EXPECT_FALSE(pin.admits(std::nullopt, "kan-kan"));  // ends 3 and 6
  EXPECT_TRUE(
      TonePin(TonePin::Latin{"kakak", {}, {{2, 5}}, InputMode::Tl}).admits(std::nullopt, "ka-kak"));
}

TEST(TonePin, AdmitsCustomReadsTheRomanInItsInputMode) {
  // Symbols: the roman of a phonetic-symbol word is read back into Tâi-lô with tone numbers.
  const TonePin unmarked(
      TonePin::Symbols{"tps:ㄐㄧㄚㆷ", {TpsClose{12, ToneRequirement::unmarked()}}});
  // Both romans spell the same four symbols, twelve bytes, so the close is met by position either
  // way and the tone alone decides.
  EXPECT_TRUE(unmarked.admits_custom("ㄐㄧㄚㆷ", InputMode::Tps));
  EXPECT_FALSE(unmarked.admits_custom("ㄐㄧㄚㆷ\u0307", InputMode::Tps));  // tone 8
  // Latin: Pe̍h-ōe-jī roman text is read as its Tâi-lô form.
  const TonePin latin(TonePin::Latin{"tsiah8", {}, {}, InputMode::Tl});
  // The mode argument describes the roman, not the pin: chia̍h is read as tsia̍h and so meets a
  // pin typed in Tâi-lô.
  EXPECT_TRUE(latin.admits_custom("chia\u030Dh", InputMode::Poj));
  EXPECT_FALSE(latin.admits_custom("chiah", InputMode::Poj));  // tone 4 against the typed 8
}

// The partial-prefix test on every reading the prefix meets, without building the face: it must
// agree with covering() over num_face, on the iTaigi word list in both romanisations and for
// typed texts cut from each reading's own faces, toneless and numbered, plus one that strays.
TEST(SyllableReach, RunsPastAgreesWithCoveringOverTheWordList) {
  // The plain definition that runs_past must reproduce. A digit in the typed text selects the
  // numbered face; a cut before the first digit, such as tsi from tsiah8png7, counts as toneless.
  const auto reference = [](std::string_view typed, std::string_view display, bool poj) {
    const auto fe = hoana::phonetics::syllable::num_face(display, poj);
    const bool toneless = typed.find_first_of("0123456789") == std::string_view::npos;
    const auto ends = SyllableReach::covering(typed, fe.face, fe.ends, toneless);
    // The last end but one is where the last syllable begins, so the answer is true when that
    // whole syllable lies beyond the typed text. For tsia̍h-pn̄g, with ends 5 and 8, typed tsiah
    // gives 5 >= 5, true, and tsiahp gives 5 >= 6, false. The size test comes first because with
    // fewer than two ends the unsigned index would wrap.
    return ends && ends->size() >= 2 && (*ends)[ends->size() - 2] >= typed.size();
  };
  // Odd ones too: a syllable of digits alone has no letters left when toneless.
  std::vector<std::string> readings = {"",     "a",         "a-",    "-a",  "khì--lâi",
                                       "a  b", "tsia̍h-pn̄g", "a-5-b", "5-a", "ka-0"};
  std::ifstream in(SOWLAN_SOURCE_DIR "/data/itaigi/itaigi.csv");
  ASSERT_TRUE(in) << "the iTaigi word list";
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (fields.size() < 4) continue;
    readings.push_back(fields[3]);  // Tâi-lô
  }
  // The ten odd readings above cannot reach this bound, so a word list that is cut short, or whose
  // rows no longer split into four fields, fails here instead of passing with little checked.
  ASSERT_GT(readings.size(), 10'000u);
  std::size_t past = 0;
  std::size_t checked = 0;
  for (const std::string& tl : readings) {
    for (const bool poj : {false, true}) {
      const std::string display = poj ? hoana::phonetics::api::tl_display_to_poj_display(tl) : tl;
      const std::string numbered = hoana::phonetics::syllable::num_face(display, poj).face;
      std::string toneless;
      for (const char c : numbered) {
        if (c < '0' || c > '9') toneless += c;
      }
      for (const std::string& face : {numbered, toneless}) {
        for (const std::size_t n :
             {std::size_t{0}, std::size_t{1}, std::size_t{3}, face.size() / 2, face.size()}) {
          // Only the fixed cuts 1 and 3 can exceed a short face; substr would clamp them and
          // repeat the whole-face case.
          if (n > face.size()) continue;
          for (const std::string& typed : {face.substr(0, n), face.substr(0, n) + "x"}) {
            SCOPED_TRACE(display + " / " + typed);
            const bool want = reference(typed, display, poj);
            ASSERT_EQ(SyllableReach::runs_past(typed, display, poj), want);
            past += want;
            ++checked;
          }
        }
      }
    }
  }
  // Both answers are well represented.
  EXPECT_GT(past, checked / 5);
  // With 1000 comparisons, past has to lie between 201 and 799.
  EXPECT_LT(past, checked - checked / 5);
}

// The ends cover the whole reading, not just the typed part: tsiahp yields 5 and 8 although the
// typing stops at 6.
TEST(SyllableReach, SyllableEnds) {
  struct Case {
    std::string what;
    std::string prefix;
    std::string typed;
    std::string reading;
    std::optional<Ends> ends;
  };
  // One typed digit moves the whole comparison to the numbered face, so tsiahpng7 fails against
  // tsiah8png7. In symbols ㄐㄧㄚㆷ takes 12 bytes and its dot 2, giving 14; the second syllable adds
  // two symbols and a two-byte mark, giving 22.
  const std::vector<Case> cases = {
      {"prefix without its colon", "tl", "tsiah", kTsiah8, std::nullopt},
      {"prefix of another namespace", "hanzi:", "tsiah", kTsiah8, std::nullopt},
      {"toneless: ends in the toneless face", "tl:", "tsiahpng", kTsiahPng, Ends{5, 8}},
      {"toneless prefix", "tl:", "tsiahp", kTsiahPng, Ends{5, 8}},
      {"with tones: ends in the numbered face", "tl:", "tsiah8png7", kTsiahPng, Ends{6, 10}},
      {"with tones, one left out", "tl:", "tsiahpng", kTsiahPng, Ends{5, 8}},
      {"a digit makes the comparison numbered", "tl:", "tsiahpng7", kTsiahPng, std::nullopt},
      {"face does not begin with typed", "tl:", "tsiahx", kTsiahPng, std::nullopt},
      {"Pe̍h-ōe-jī face", "poj:", "chiahpng", kTsiahPng, Ends{5, 8}},
      {"symbols toneless", "tps:", "ㄐㄧㄚㆷㄅ", kTsiahPng, Ends{12, 18}},
      {"symbols with a tone mark", "tps:", "ㄐㄧㄚㆷ\u0307ㄅ", kTsiahPng, Ends{14, 22}},
      {"symbols: typed ㄛ for ㄜ", "tps:", "ㄛ", "or", Ends{3}},
      {"symbols that differ", "tps:", "ㄅ", kTsiahPng, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SyllableReach::syllable_ends(c.prefix, c.typed, c.reading), c.ends);
  }
}

TEST(SyllableReach, Covering) {
  struct Case {
    std::string what;
    std::string face;
    Ends ends;
    bool toneless;
    std::string typed;
    std::optional<Ends> result;
  };
  // Toneless mode drops the digits and moves the ends with them: in a12b2 the ends 2, 3 and 5
  // become 1, 1 and 2, and the repeated 1 is dropped. The rows with bad ends type nothing, which
  // begins any face, so their nullopt can only come from the check on the ends. In á1 the letter
  // takes two bytes, which puts offset 1 inside it.
  const std::vector<Case> cases = {
      {"numbered: unchanged", "a1b2", {2, 4}, false, "a1", Ends{2, 4}},
      {"numbered: must begin", "a1b2", {2, 4}, false, "ab", std::nullopt},
      {"toneless: ends move", "a1b2", {2, 4}, true, "ab", Ends{1, 2}},
      {"toneless: an end that adds nothing is dropped", "a12b2", {2, 3, 5}, true, "a", Ends{1, 2}},
      {"ends not ascending", "a1b2", {4, 2}, true, "", std::nullopt},
      {"end beyond the face", "a1b2", {2, 5}, true, "", std::nullopt},
      {"end inside a character", "\u00E11", {1, 3}, true, "", std::nullopt},
      {"toneless: must begin", "a1b2", {2, 4}, true, "b", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SyllableReach::covering(c.typed, c.face, c.ends, c.toneless), c.result);
  }
}

// A toneless key must equal the whole face. Keys with a typed tone, of another namespace or
// without a colon are not compared here and pass.
TEST(TonelessMatch, MatchesContinuousTonelessKey) {
  struct Case {
    std::string key;
    std::string reading;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"tl:tsiah", kTsiah8, true},
      {"tl:tsia", kTsiah8, false},  // a prefix is not the face
      {"tl:tsiann", kTsiah8, false},
      {"tl:hoonn", "honn", true},  // the nasal "oonn" spelling
      {"tl:hoonn", "hoonn", true},
      {"tl:honn", "hoonn", false},
      {"tl:tsiah8", "k\u00E1", true},  // typed tones: the key lookup was exact
      {"poj:chiah", kTsiah8, true},
      {"poj:tsiah", kTsiah8, false},
      {"tps:ㄐㄧㄚㆷ", kTsiah8, true},
      {"tps:ㄐㄧㄚ", kTsiah8, false},
      {"tps:ㄐㄧㄚ\u02CB", kTsiah8, true},  // a typed tone mark
      {"tps:ㄛ", "or", true},               // ㄛ typed for ㄜ
      {"hanzi:食", "x", true},
      {"tl", "x", true},
      {"", "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.reading);
    EXPECT_EQ(toneless_match::matches_continuous_toneless_key(c.key, c.reading), c.matches);
  }
}

TEST(TonelessMatch, StartsWithFaceOrNasalOoAlias) {
  using toneless_match::starts_with_face_or_nasal_oo_alias;
  // The face comes first, the typed text second. Typed hoonns is also tried with oonn read as onn,
  // giving honns, which begins honnsi. The alias needs the full oonn, so hoon is refused although
  // one more n would make it match.
  EXPECT_TRUE(starts_with_face_or_nasal_oo_alias("honn", "hon"));
  EXPECT_TRUE(starts_with_face_or_nasal_oo_alias("honn", "hoonn"));
  EXPECT_TRUE(starts_with_face_or_nasal_oo_alias("honnsi", "hoonns"));
  EXPECT_FALSE(starts_with_face_or_nasal_oo_alias("honn", "hoon"));  // no "oonn" typed
  EXPECT_FALSE(starts_with_face_or_nasal_oo_alias("hann", "hoonn"));
  EXPECT_TRUE(starts_with_face_or_nasal_oo_alias("honn", ""));
}

}  // namespace
