/*
 * Checks how panes map to stored names, sidebar rows and icons, and which pane the window opens
 * on. choose_pane brings these together: a requested pane wins over the stored
 * selectedSettingsPane, and the flag in its result tells whether the pane shown has to be written
 * back.
 */
#include "linux/settings/pane.h"

#include <gtest/gtest.h>

namespace hoana::linux_settings::window {
namespace {

using desktop_core::settings::document::SettingsDocument;

// Takes any JSON value, so a case can store the number 3 where a name belongs.
SettingsDocument stored(nlohmann::json value) {
  SettingsDocument document;
  document.set_raw("selectedSettingsPane", std::move(value));
  return document;
}

TEST(SettingsPanes, NamesAreExactAndRoundTrip) {
  // The bound 9 covers the whole enum and is written by hand here and in the next test, so a new
  // pane needs both raised.
  for (std::uint8_t value = 0; value < 9; ++value) {
    const auto pane = static_cast<Pane>(value);
    EXPECT_EQ(pane_from_name(pane_name(pane)), pane);
  }
  EXPECT_EQ(pane_from_name("dictionarySources"), Pane::DictionarySources);
  EXPECT_EQ(pane_from_name("DictionarySources"), std::nullopt);
  EXPECT_EQ(pane_from_name("about "), std::nullopt);
  EXPECT_EQ(pane_from_name(""), std::nullopt);
}

TEST(SettingsPanes, AllButFontManagementHaveRowsAndOnlyTheFirstSixAreStored) {
  for (std::uint8_t value = 0; value < 9; ++value) {
    const auto pane = static_cast<Pane>(value);
    SCOPED_TRACE(value);
    const std::optional<int> row = sidebar_row(pane);
    EXPECT_EQ(row.has_value(), pane != Pane::FontManagement);
    if (row) {
      EXPECT_EQ(pane_of_sidebar_row(*row), pane);
    }
    EXPECT_EQ(pane_icon(pane).empty(), pane == Pane::FontManagement);
    // Values 0 to 5 are the stored panes, which makes the order of the enum matter: one inserted
    // among them moves this limit.
    EXPECT_EQ(is_stored_pane(pane), value < 6);
  }
  EXPECT_EQ(sidebar_row(Pane::LearningRecords), 5);
  // Nine panes without font management leave rows 0 to 7, so 8 and -1 lie just past either end.
  EXPECT_EQ(pane_of_sidebar_row(8), std::nullopt);
  EXPECT_EQ(pane_of_sidebar_row(-1), std::nullopt);
  EXPECT_EQ(shown_pane(Pane::FontManagement), Pane::General);
  for (Pane pane : kBuiltPanes) EXPECT_NE(pane, Pane::FontManagement);
  EXPECT_EQ(kBuiltPanes.back(), Pane::About);
}

struct Case {
  const char* name;
  std::optional<Pane> requested;
  SettingsDocument document;
  PaneChoice expected;
};

TEST(SettingsPanes, ChoiceOfTheShownPaneAndWhetherToStoreIt) {
  // The flag compares the pane shown with the stored one, where a missing, non-string or unknown
  // name counts as general. Font management over "shortcuts" therefore shows General and writes
  // it, while over an empty document it writes nothing, and asking for General over "nowhere"
  // leaves that name in place. Without a request nothing is written.
  const Case cases[] = {
      {"first start writes nothing", std::nullopt, {}, {Pane::General, false}},
      {"requested differs from stored",
       Pane::LearningRecords,
       stored("general"),
       {Pane::LearningRecords, true}},
      {"requested equals stored",
       Pane::Appearance,
       stored("appearance"),
       {Pane::Appearance, false}},
      {"about is never stored", Pane::About, stored("appearance"), {Pane::About, false}},
      {"dictionary search is never stored",
       Pane::DictionarySearch,
       {},
       {Pane::DictionarySearch, false}},
      {"font management shows general, already stored",
       Pane::FontManagement,
       {},
       {Pane::General, false}},
      {"font management over another pane",
       Pane::FontManagement,
       stored("shortcuts"),
       {Pane::General, true}},
      {"stored pane shown without writing",
       std::nullopt,
       stored("appearance"),
       {Pane::Appearance, false}},
      {"stored non-string counts as general", std::nullopt, stored(3), {Pane::General, false}},
      {"stored unknown name counts as general",
       std::nullopt,
       stored("nowhere"),
       {Pane::General, false}},
      {"stored about is shown, not rewritten", std::nullopt, stored("about"), {Pane::About, false}},
      {"requested general over unknown", Pane::General, stored("nowhere"), {Pane::General, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_pane(c.requested, c.document), c.expected);
  }
}

}  // namespace
}  // namespace hoana::linux_settings::window
