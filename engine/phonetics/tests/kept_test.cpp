// The phonetics' kept answers against the cold ones: a sequence of questions, each answer equal
// to what the conversion itself gives, whatever was asked before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/phonetics/kept/custom_search_keys.h"
#include "engine/phonetics/kept/last_tone_text.h"

namespace hoana::phonetics {
namespace {

using custom_search::CustomSearchKey;

std::string marked(std::string_view text, const kept::ToneSettings& settings) {
  std::string out(text);
  out += '|' + settings.input_mode;
  out += settings.oo_doubletap ? 'o' : '-';
  out += settings.nn_doubletap ? 'n' : '-';
  out += settings.lowercase_nasal_marker ? 'l' : '-';
  return out;
}

TEST(KeptToneTextTest, EveryTextAndSettingAnswersAsMadeAfresh) {
  const kept::ToneSettings tl{"tl", false, false, false};
  const kept::ToneSettings oo{"tl", true, false, false};
  const kept::ToneSettings nn{"tl", false, true, false};
  const kept::ToneSettings lower{"tl", false, false, true};
  const kept::ToneSettings poj{"poj", false, false, false};
  struct Case {
    std::string text;
    kept::ToneSettings settings;
  };
  // Each setting changed alone after the same text, then the text alone, then back.
  const Case cases[] = {{"tsiann2", tl}, {"tsiann2", tl},    {"tsiann2", oo},
                        {"tsiann2", nn}, {"tsiann2", lower}, {"tsiann2", poj},
                        {"tsia", poj},   {"tsiann2", tl},    {"", tl}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.settings.input_mode);
    EXPECT_EQ(kept::last_tone_text(c.text, c.settings, [&] { return marked(c.text, c.settings); }),
              marked(c.text, c.settings));
  }
}

TEST(KeptToneTextTest, AThrowingMakeKeepsNothing) {
  const kept::ToneSettings tl{"tl", false, false, false};
  EXPECT_EQ(kept::last_tone_text("a", tl, [] { return std::string("first"); }), "first");
  EXPECT_THROW(kept::last_tone_text("b", tl, []() -> std::string { throw 1; }), int);
  EXPECT_EQ(kept::last_tone_text("b", tl, [] { return std::string("second"); }), "second");
}

std::vector<CustomSearchKey> keys_of(std::string_view roman) {
  return {{"tl", "num", std::string(roman)}, {"tl", "notone", std::string(roman) + "!"}};
}

TEST(KeptCustomSearchKeysTest, EveryRomanAnswersAsDerivedAfresh) {
  // Past the cap too: the memo starts again and still answers each text as its own.
  std::vector<std::string> romans = {"tsiann", "tsia", "tsiann", "", "Tsiann"};
  for (int i = 0; i < 4200; ++i) romans.push_back("w" + std::to_string(i % 4100));
  for (const std::string& roman : romans) {
    SCOPED_TRACE(roman);
    EXPECT_EQ(kept::custom_search_keys(roman, keys_of), keys_of(roman));
  }
  // The test of one key derives and keeps only its family and form: asked of every family and
  // form for every key the word has, it answers as the whole derivation lists them, the kept
  // answer (asked a second time) as the first. Symbols and POJ readings, a ㄛ variant and a
  // blank word among them.
  const std::string_view families[] = {"tl", "poj", "tps"};
  const std::string_view forms[] = {"num", "notone", "abbrev", "other"};
  for (const std::string roman :
       {"tsia̍h-pn̄g", "tâi-gí", "a", "chiah-png", "ㄍㄜ˫", "o-á", " ", "tsia̍h-pn̄g"}) {
    SCOPED_TRACE(roman);
    const std::vector<CustomSearchKey> keys = custom_search::derive_custom_search_keys(roman);
    std::vector<std::string> asked = {"", "x"};
    for (const CustomSearchKey& k : keys) asked.push_back(k.key);
    for (const std::string_view family : families) {
      for (const std::string_view form : forms) {
        for (const std::string& key : asked) {
          SCOPED_TRACE(std::string(family) + " " + std::string(form) + " " + key);
          const bool listed = std::find(keys.begin(), keys.end(),
                                        CustomSearchKey{family, form, key}) != keys.end();
          EXPECT_EQ(custom_search::has_custom_search_key(roman, family, form, key), listed);
          EXPECT_EQ(custom_search::has_custom_search_key(roman, family, form, key), listed);
        }
      }
    }
  }
}

}  // namespace
}  // namespace hoana::phonetics
