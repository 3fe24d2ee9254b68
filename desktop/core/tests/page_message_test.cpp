/*
 * Checks the texts that settings pages show: messages about imports and failures, pane titles, and
 * the names in the language choice. A PageMessage is built from one of its cases and then asked
 * for a title and an optional detail in a given language. Fixed texts are compared with what
 * resolve_text returns, so rewording a translation leaves these tests passing, while texts with
 * filled-in values are written out in full.
 */
#include <gtest/gtest.h>

#include <string>

#include "desktop/core/settings/presentation.h"
#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::settings::presentation {
namespace {

using strings::kDisplayLanguages;
using strings::resolve_text;

// PageMessage::failure takes the detail from the error's describe(), so a type with that one
// method is enough here.
struct FakeError {
  std::string describe() const { return "disk full"; }
};

TEST(PageMessage, TitlesAndDetails) {
  const PageMessage result = PageMessage::ImportResult{3, 0};
  EXPECT_EQ(result.title(DisplayLanguage::English),
            resolve_text(DisplayLanguage::English, StringKey::i18n_desktop_importComplete));
  EXPECT_EQ(result.detail(DisplayLanguage::English), "Imported 3, skipped 0");
  // Automatic has no table of its own: the Han-character texts.
  EXPECT_EQ(result.detail(DisplayLanguage::Automatic), "成功匯入 3 項，跳過 0 項");
  EXPECT_EQ(result.title(DisplayLanguage::Automatic), result.title(DisplayLanguage::Hanji));

  // A partial import reports how many entries got in and then appends the reason exactly as given.
  // The reason is not translated, so the Han-character sentence also ends in English.
  const PageMessage cut_short = PageMessage::ImportCutShort{500, "No space left on device"};
  EXPECT_EQ(cut_short.title(DisplayLanguage::English),
            resolve_text(DisplayLanguage::English, StringKey::i18n_common_importFailed));
  EXPECT_EQ(cut_short.detail(DisplayLanguage::English),
            "Imported 500; the rest could not be imported: No space left on device");
  EXPECT_EQ(cut_short.detail(DisplayLanguage::Automatic),
            "成功匯入 500 項，賰的無法度匯入：No space left on device");

  // Three cases share one title and differ in the detail: Information has none, a failure carries
  // the error's own text in whatever language is shown, and NotUtf8 has a translated explanation.
  const PageMessage not_utf8 = PageMessage::NotUtf8{};
  const PageMessage information = PageMessage::Information{StringKey::i18n_common_importFailed};
  const PageMessage failure =
      PageMessage::failure(StringKey::i18n_common_importFailed, FakeError{});
  for (const DisplayLanguage language : kDisplayLanguages) {
    SCOPED_TRACE(static_cast<int>(language));
    EXPECT_EQ(information.detail(language), std::nullopt);
    EXPECT_EQ(information.title(language),
              resolve_text(language, StringKey::i18n_common_importFailed));
    EXPECT_EQ(failure.detail(language), "disk full");
    EXPECT_EQ(failure.title(language), information.title(language));
    EXPECT_EQ(not_utf8.title(language), information.title(language));
    EXPECT_EQ(not_utf8.detail(language),
              std::string(resolve_text(language, StringKey::i18n_desktop_notUTF8Detail)));
  }
}

TEST(PageMessage, PaneTitles) {
  // Rows stand in pane index order, so moving a pane means moving its row too. A surplus row does
  // not compile, but a missing one is silently filled with the key of value zero and can only show
  // up as a title mismatch.
  const StringKey expected[kPaneCount] = {
      StringKey::i18n_desktop_generalTab,          StringKey::i18n_desktop_appearanceTab,
      StringKey::i18n_desktop_shortcutsTab,        StringKey::i18n_desktop_dictionarySourcesLink,
      StringKey::i18n_dictionary_customDictionary, StringKey::i18n_dictionary_learningRecords,
      StringKey::i18n_desktop_fontManagementTab,   StringKey::i18n_desktop_dictionarySearchTab,
      StringKey::i18n_home_aboutKeyboard,
  };
  for (const DisplayLanguage language : kDisplayLanguages) {
    for (std::size_t pane = 0; pane < kPaneCount; ++pane) {
      SCOPED_TRACE(pane);
      EXPECT_EQ(pane_title(language, pane), resolve_text(language, expected[pane]));
    }
    // An index past the last pane gives the title of the first pane instead of reading outside the
    // table.
    EXPECT_EQ(pane_title(language, 99), pane_title(language, 0));
  }
}

// A language is named in its own script and spelling whatever language the page is shown in, so
// its speakers can find it from any setting. Automatic is not a language, so its label does follow
// the shown language.
TEST(PageMessage, DisplayLanguageLabels) {
  for (const DisplayLanguage shown_in : kDisplayLanguages) {
    EXPECT_EQ(display_language_label(DisplayLanguage::Hanji, shown_in), "漢字");
    EXPECT_EQ(display_language_label(DisplayLanguage::TaiLo, shown_in), "Tâi-lô");
    EXPECT_EQ(display_language_label(DisplayLanguage::Poj, shown_in), "Pe̍h-ōe-jī");
    EXPECT_EQ(display_language_label(DisplayLanguage::Japanese, shown_in), "日本語");
    EXPECT_EQ(display_language_label(DisplayLanguage::English, shown_in), "English");
  }
  struct Case {
    DisplayLanguage shown_in;
    const char* label;
  };
  // The two romanizations need separate rows because they spell the same word differently, with Ts
  // in one and Ch in the other.
  const Case automatic[] = {
      {DisplayLanguage::Automatic, "自動"}, {DisplayLanguage::Hanji, "自動"},
      {DisplayLanguage::TaiLo, "Tsū-tōng"}, {DisplayLanguage::Poj, "Chū-tōng"},
      {DisplayLanguage::Japanese, "自動"},  {DisplayLanguage::English, "Automatic"},
  };
  for (const Case& c : automatic) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(display_language_label(DisplayLanguage::Automatic, c.shown_in), c.label);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::settings::presentation
