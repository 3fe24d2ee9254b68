/*
 * Checks the generated string table and the resolver that reads it. The first test walks every key
 * in every concrete language and establishes what the later ones lean on, namely that each such
 * lookup has a text. The others cover the fallback of the automatic language, the filling of
 * numbered placeholders, and the agreement between the two romanized languages, which is tested by
 * converting one text into the other.
 */
#include "desktop/core/strings/string_resolver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/phonetics/api.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::strings {
namespace {

using generated::as_str;
using generated::kStringKeyCount;
using generated::lookup;

// Automatic is left out because the table has no texts for it; the resolver maps it to Hanji.
constexpr DisplayLanguage kConcrete[] = {DisplayLanguage::Hanji, DisplayLanguage::TaiLo,
                                         DisplayLanguage::Poj, DisplayLanguage::Japanese,
                                         DisplayLanguage::English};

// Relies on the keys being numbered from 0 without gaps, so that every index below kStringKeyCount
// is a key.
StringKey key_at(std::size_t index) { return static_cast<StringKey>(index); }

TEST(StringResolver, EveryKeyHasANameAndFiveTexts) {
  // Adding or removing a string means changing this count too.
  ASSERT_EQ(kStringKeyCount, 189u);
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kStringKeyCount; ++i) {
    const std::string_view name = as_str(key_at(i));
    SCOPED_TRACE(name);
    EXPECT_TRUE(name.starts_with("i18n_"));
    // insert reports false for a name already in the set, so two keys cannot share one name.
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_EQ(generated::from_str(name), key_at(i));
    EXPECT_EQ(lookup(DisplayLanguage::Automatic, key_at(i)), std::nullopt);
    for (const DisplayLanguage language : kConcrete) {
      const auto text = lookup(language, key_at(i));
      // Stops the test here, because the next checks dereference the text.
      ASSERT_TRUE(text.has_value()) << debug_name(language);
      EXPECT_FALSE(text->empty()) << debug_name(language);
      // Composed, as the phonetics write tone marks, so that texts compare equal to theirs.
      EXPECT_EQ(phonetics::unicode::nfc(*text), *text) << debug_name(language);
    }
  }
  EXPECT_EQ(as_str(StringKey::i18n_common_cancel), "i18n_common_cancel");
  EXPECT_EQ(as_str(key_at(kStringKeyCount - 1)), "i18n_theme_editorResetAll");
  // The beginning of real names is not itself a name: the match must be complete.
  EXPECT_EQ(generated::from_str("i18n_common"), std::nullopt);
}

TEST(StringResolver, AutomaticResolvesToTheHanjiText) {
  const StringResolver automatic(DisplayLanguage::Automatic);
  for (std::size_t i = 0; i < kStringKeyCount; ++i) {
    EXPECT_EQ(automatic.resolve(key_at(i)), lookup(DisplayLanguage::Hanji, key_at(i)));
  }
  EXPECT_EQ(automatic.dictionary_import_result(2, 1),
            "\u6210\u529f\u532f\u5165 2 \u9805\uff0c\u8df3\u904e 1 \u9805");
}

TEST(StringResolver, TypedMessagesFillTheirRows) {
  const StringResolver english(DisplayLanguage::English);
  const StringResolver hanji(DisplayLanguage::Hanji);
  const StringResolver japanese(DisplayLanguage::Japanese);
  const StringResolver tailo(DisplayLanguage::TaiLo);
  EXPECT_EQ(english.dictionary_import_result(3, 0), "Imported 3, skipped 0");
  EXPECT_EQ(english.desktop_telex_guide_tone("4"), "Tone 4");
  EXPECT_EQ(hanji.desktop_telex_guide_tone("1"), "\u7b2c 1 \u8abf");
  EXPECT_EQ(japanese.desktop_telex_guide_tone("8"), "\u7b2c8\u58f0");
  EXPECT_EQ(tailo.desktop_telex_guide_tone("7"), "T\u0113 7 ti\u0101u");
  EXPECT_EQ(tailo.desktop_telex_guide_initial("tsh"), "tsh");
  EXPECT_EQ(english.desktop_update_current_version_label("3.8.0"), "Current version 3.8.0");
  // One argument for two placeholders: {0} becomes 3, and {1} stays in the text instead of
  // failing.
  EXPECT_EQ(english.format(StringKey::i18n_dictionary_importResult, {3}),
            "Imported 3, skipped {1}");
  EXPECT_EQ(english.resolve(StringKey::i18n_desktop_menuSettings), "Sowlan Settings");
}

TEST(StringResolver, FormatTemplateIgnoresTheTable) {
  const StringResolver poj(DisplayLanguage::Poj);
  // Inserted text is not scanned again. The second argument is itself "{0}" and must come out as
  // written, not replaced by the first.
  EXPECT_EQ(poj.format_template("{0} \u00b7 {1}", {"T\u00e2i-l\u00f4", "{0}"}),
            "T\u00e2i-l\u00f4 \u00b7 {0}");
  EXPECT_EQ(poj.format_template("{2}", {"a"}), "{2}");
}

// The Pe̍h-ōe-jī text of a row says what its Tâi-lô text says, so converting the Tâi-lô words one
// by one must give it; names, numbers and punctuation between the words stay as they are.
std::string tailo_words_to_poj(std::string_view tailo) {
  namespace unicode = phonetics::unicode;
  // A word is made of hyphens, ASCII letters, and alphabetic characters or combining marks beyond
  // ASCII. Digits and spaces end it, so "Tē 7 tiāu" splits into "Tē", " 7 " and "tiāu", and only
  // the outer two are converted.
  const auto in_word = [](char32_t c) {
    return c == '-' || unicode::is_ascii_letter(c) ||
           (c >= 0x80 && (unicode::is_alphabetic(c) || unicode::combining_class(c) != 0));
  };
  std::string out;
  std::size_t word_start = 0;
  bool in = false;
  for (const auto [c, offset, length] : unicode::code_points(tailo)) {
    // Nothing happens until the text passes into or out of a word; then the finished run is
    // flushed. A text that starts with a word flushes an empty run first, which adds nothing.
    if (in_word(c) == in) continue;
    const std::string_view run = tailo.substr(word_start, offset - word_start);
    out += in ? phonetics::api::tl_display_to_poj_display(run) : std::string(run);
    word_start = offset;
    in = !in;
  }
  // The last run has no change after it to flush it, so it is added here.
  const std::string_view run = tailo.substr(word_start);
  out += in ? phonetics::api::tl_display_to_poj_display(run) : std::string(run);
  return out;
}

TEST(StringResolver, PojTextsAreTheTailoTextsConverted) {
  // Samples of Pe̍h-ōe-jī capitals, written alike in every language.
  const std::set<StringKey> samples = {StringKey::i18n_settings_nasalMarkerUppercaseCapital,
                                       StringKey::i18n_settings_nasalMarkerUppercaseSmall};
  for (std::size_t i = 0; i < kStringKeyCount; ++i) {
    const StringKey key = key_at(i);
    SCOPED_TRACE(as_str(key));
    if (samples.contains(key)) {
      // Converting would alter these samples, so they are only required to be equal in both
      // languages.
      EXPECT_EQ(lookup(DisplayLanguage::TaiLo, key), lookup(DisplayLanguage::Poj, key));
      continue;
    }
    EXPECT_EQ(tailo_words_to_poj(*lookup(DisplayLanguage::TaiLo, key)),
              *lookup(DisplayLanguage::Poj, key));
  }
}

}  // namespace
}  // namespace hoana::desktop_core::strings
