/*
 * Follows typed romanisation from raw keys to displayed text. It covers the double-tap shortcuts,
 * turning tone digits into marks, reporting which digits were used up, and matching typed text
 * against a reading syllable by syllable. The last two tests deal with the separators: hyphens
 * typed by the user are written into a candidate, and runs of hyphens are shown as a joiner and
 * middle dots. Expected positions are zero-based offsets into the text, and a syllable end is the
 * offset just past its last character.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/syllable.h"
#include "protos/common.pb.h"

namespace hoana::phonetics {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One flag switches both double-taps, oo and nn, so the cases that need them apart call
// preprocess_for_normalize_tone directly.
engine::AppConfig config(std::string mode, bool doubletap = false, bool force_lower = false) {
  engine::AppConfig c;
  c.set_input_mode(std::move(mode));
  c.set_oo_doubletap_enabled(doubletap);
  c.set_nn_doubletap_enabled(doubletap);
  c.set_force_lowercase_nasal_marker(force_lower);
  return c;
}

TEST(PreprocessTest, DoubleTaps) {
  struct Case {
    std::string text;
    InputMode mode;
    std::string expected;
  };
  const Case cases[] = {
      {"honn", InputMode::Poj, "ho\u207F"},
      {"hoo", InputMode::Poj, "ho\u0358"},
      {"Hoo", InputMode::Poj, "Ho\u0358"},
      {"ooo", InputMode::Poj, "o\u0358o"},
      {"annnn", InputMode::Poj, "a\u207Fnn"},  // the second pair follows an n
      {"HONN", InputMode::Poj, "HO\u207F"},
      {"\u00E1nn", InputMode::Poj, "\u00E1nn"},  // only an ASCII vowel qualifies
      {"nn", InputMode::Poj, "nn"},
      {"honn", InputMode::Tl, "honn"},
      {"hoo", InputMode::English, "hoo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(api::preprocess_for_normalize_tone(c.text, c.mode, true, true), c.expected);
  }
  // The last two arguments are the oo and the nn switch, in that order; each of these calls turns
  // off the one its text would need.
  EXPECT_EQ(api::preprocess_for_normalize_tone("honn", InputMode::Poj, true, false), "honn");
  EXPECT_EQ(api::preprocess_for_normalize_tone("hoo", InputMode::Poj, false, true), "hoo");
}

TEST(NormalizeToneTest, ByMode) {
  EXPECT_EQ(api::normalize_tone("tsiann5", config("tl")), "tsi\u00E2nn");
  // Two digits in a row are not a tone, so the text comes back as typed.
  EXPECT_EQ(api::normalize_tone("tsiann51", config("tl")), "tsiann51");
  // Both steps show here: nn first becomes the nasal marker, then the 2 puts its mark on the o.
  EXPECT_EQ(api::normalize_tone("honn2", config("poj", true)), "h\u00F3\u207F");
  EXPECT_EQ(api::normalize_tone("HONN2", config("poj", true)), "H\u00D3\u1D3A");
  // Forcing lower case affects the nasal marker alone; the letters stay capital.
  EXPECT_EQ(api::normalize_tone("HONN2", config("poj", true, true)), "H\u00D3\u207F");
  // The mode name is given here in capitals and elsewhere in lower case. The 4 of tsiah4
  // disappears without leaving a mark, since the final h already shows that tone.
  EXPECT_EQ(api::normalize_tone("tsiann5-tsiah4", config("TPS")), "tsi\u00E2nn-tsiah4");
  // English: only the nasal markers' case changes.
  EXPECT_EQ(api::normalize_tone("tsiann5 A\u207F", config("EN")), "tsiann5 A\u1D3A");
}

TEST(LiteralLearningTextTest, StrictDigits) {
  EXPECT_EQ(api::literal_learning_text("tsiann5-tsiah4", config("tl")), "tsi\u00E2nn-tsiah4");
  EXPECT_EQ(api::literal_learning_text("tsiann5-tsiah4", config("tps")), "tsi\u00E2nn-tsiah4");
  EXPECT_EQ(api::literal_learning_text("honn7", config("poj", true)), "h\u014D\u207F");
  // Text that does not read as a syllable keeps its digit.
  EXPECT_EQ(api::literal_learning_text("xyz2", config("tl")), "xyz2");
}

TEST(ConsumedToneDigitOffsetsTest, Cases) {
  EXPECT_THAT(api::consumed_tone_digit_offsets("tsiann5", config("tl")), ElementsAre(6u));
  // With two digits neither is consumed, which agrees with normalize_tone leaving such text alone.
  EXPECT_THAT(api::consumed_tone_digit_offsets("tsiann55", config("tl")), IsEmpty());
  EXPECT_THAT(api::consumed_tone_digit_offsets("tsiann5-ho2", config("tl")), ElementsAre(6u, 10u));
  // The leading 5 has no syllable before it, so the one offset reported is that of the 2.
  EXPECT_THAT(api::consumed_tone_digit_offsets("5a2", config("tl")), ElementsAre(2u));
  EXPECT_THAT(api::consumed_tone_digit_offsets("", config("tl")), IsEmpty());
  // Zhuyin and English modes report no digits, even for text that Tâi-lô mode would convert.
  EXPECT_THAT(api::consumed_tone_digit_offsets("tsiann5", config("TPS")), IsEmpty());
  EXPECT_THAT(api::consumed_tone_digit_offsets("tsiann5", config("English")), IsEmpty());
  // Offsets are in the raw text even where the preprocessing shortened it (nn → ⁿ).
  EXPECT_THAT(api::consumed_tone_digit_offsets("honn2 hoo5", config("poj", true)),
              ElementsAre(4u, 9u));
}

TEST(NumFaceTest, Faces) {
  using syllable::FaceEnds;
  // An unmarked syllable gets its implied digit: 4 for tsiah, which ends in a stop. The hyphen is
  // dropped, so the ends are 7 for tsiann5 and 13 after the six characters of tsiah4.
  EXPECT_EQ(syllable::num_face("tsi\u00E2nn-tsiah", false), (FaceEnds{"tsiann5tsiah4", {7, 13}}));
  EXPECT_EQ(syllable::num_face("", false), (FaceEnds{"", {}}));
  // The empty token between the two hyphens adds neither text nor an end.
  EXPECT_EQ(syllable::num_face("a--b", false), (FaceEnds{"a1b1", {2, 4}}));
  // The same reading in the other spelling, ts written as ch, still in plain letters and digits.
  EXPECT_EQ(syllable::poj_num_syllable_ends_from_tl("tsi\u00E2nn"), (FaceEnds{"chiann5", {7}}));
  EXPECT_EQ(syllable::poj_num_syllable_ends_from_tl("h\u00F3o-ah"), (FaceEnds{"hoo2ah4", {4, 7}}));
  EXPECT_EQ(syllable::tl_num_syllable_ends_from_tl("tsiann5 ho2"),
            (FaceEnds{"tsiann5ho2", {7, 10}}));
}

TEST(StartsWithIgnoreAsciiCaseTest, Cases) {
  EXPECT_TRUE(syllable::starts_with_ignore_ascii_case("Tsiann", "tsI"));
  EXPECT_TRUE(syllable::starts_with_ignore_ascii_case("", ""));
  EXPECT_FALSE(syllable::starts_with_ignore_ascii_case("ts", "tsi"));
  EXPECT_FALSE(syllable::starts_with_ignore_ascii_case("\u00E1", "\xC3"));    // inside a character
  EXPECT_FALSE(syllable::starts_with_ignore_ascii_case("\u00E1", "\u00C1"));  // ASCII only
}

TEST(TypedSyllableWalkTest, Cases) {
  using syllable::SyllableWalk;
  const std::string reading = "tsi\u00E2nn-tsiah";
  struct Case {
    std::string typed;
    InputMode mode;
    std::optional<SyllableWalk> expected;
  };
  // The ends list the syllables typed in full, and the flag says whether the reading covered all
  // the typed text. In tsiannts the ts begins the second syllable, so it is accepted but adds no
  // end. In tsiann5tsiah4x both syllables match and x is left over, hence false. A wrong tone
  // digit or a wrong letter within the reading gives no walk at all.
  const Case cases[] = {
      {"tsiann5tsiah", InputMode::Tl, SyllableWalk{{7, 12}, true}},
      {"tsiannts", InputMode::Tl, SyllableWalk{{6}, true}},
      {"TSIANN", InputMode::Tl, SyllableWalk{{6}, true}},
      {"tsiann2", InputMode::Tl, std::nullopt},
      {"tsiannx", InputMode::Tl, std::nullopt},
      {"", InputMode::Tl, SyllableWalk{{}, true}},
      {"tsiann5tsiah4x", InputMode::Tl, SyllableWalk{{7, 13}, false}},
      {"chiann5chiah", InputMode::Poj, SyllableWalk{{7, 12}, true}},
      {"tsiann", InputMode::Tps, std::nullopt},
      {"tsiann", InputMode::English, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(syllable::typed_syllable_walk(c.typed, c.mode, reading), c.expected);
  }
  // Typed oonn meets a reading written with onn.
  EXPECT_EQ(syllable::typed_syllable_walk("hoonn", InputMode::Tl, "h\u00F4nn"),
            (SyllableWalk{{5}, true}));
  // A reading without syllables still gives a walk; its flag is true only if nothing was typed.
  EXPECT_EQ(syllable::typed_syllable_walk("x", InputMode::Tl, ""), (SyllableWalk{{}, false}));
  EXPECT_EQ(syllable::typed_syllable_walk("", InputMode::Tl, " - "), (SyllableWalk{{}, true}));
}

TEST(RenderTypedSeparatorsTest, Cases) {
  const std::string reading = "tsi\u00E2nn-tsiah";
  const std::string display = "tsi\u00E2nn-tsiah";
  // The hyphens typed between two syllables show in the candidate.
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "tsianntsiah", {{6, 2}}, reading, display),
            "tsi\u00E2nn--tsiah");
  // Each pair is an offset in the typed text and the number of hyphens typed there. Zero hyphens
  // at 6 joins the two syllables in the display.
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "tsianntsiah", {{6, 0}}, reading, display),
            "tsi\u00E2nntsiah");
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "tsianntsiah", {{6, 1}}, reading, display),
            std::nullopt);  // already matches
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "tsianntsiah", {}, reading, display),
            std::nullopt);
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "tsianntsiah", {{3, 2}}, reading, display),
            std::nullopt);  // no run at a syllable boundary
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "tsianntsiah", {{6, 2}}, reading, "x"),
            std::nullopt);  // fewer segments than matched syllables
  // Offset 2 lies just after a1, so the space in the display gives way to two hyphens. The
  // capital, the second hyphen and the full stop are kept from the display.
  EXPECT_EQ(api::render_typed_separators(InputMode::Tl, "a1b1c", {{2, 2}}, "a-b-c", "A b-c."),
            "A--b-c.");
}

TEST(SyllableJoinerTest, Runs) {
  struct Case {
    std::string reading;
    std::string expected;
  };
  // Between two syllables a run gives one joiner and then a middle dot for every two hyphens: one
  // hyphen gives no dot, two give one, four give two. Next to a space, or at either end of the
  // text, the joiner is left out.
  const Case cases[] = {
      {"a-b", "a_b"}, {"a--b", "a_\u00B7b"}, {"a -b", "a b"},
      {"-a", "a"},    {"a-", "a"},           {"a--", "a\u00B7"},
      {"ab", "ab"},   {"a- b", "a b"},       {"a----b", "a_\u00B7\u00B7b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(api::syllable_joiner_display(c.reading, "_"), c.expected);
  }
  std::string out = "a";
  api::push_syllable_joiner_run(out, 1, " ");
  EXPECT_EQ(out, "a ");
  // Three hyphens still make a single dot, and an empty joiner adds nothing before it.
  api::push_syllable_joiner_run(out, 3, "");
  EXPECT_EQ(out, "a \u00B7");
}

}  // namespace
}  // namespace hoana::phonetics
