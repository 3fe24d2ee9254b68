/*
 * Checks the rows of the input method's menu: labels in the display language, action numbers and
 * the shortcut text beside them. menu_rows builds them from a string resolver, a settings document
 * and a platform; the tests vary the document or the language and look rows up by position.
 */
#include "desktop/core/keys/input_method_menu.h"

#include <gtest/gtest.h>

#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::keys::input_method_menu {
namespace {

using settings::document::SettingsDocument;
using strings::DisplayLanguage;
using strings::StringResolver;

// Gives expected accelerators the type of the field, so a missing one fails the comparison instead
// of being dereferenced.
std::optional<std::string> text(std::string_view s) { return std::string(s); }

TEST(InputMethodMenu, EightEntriesWithTheShippedShortcuts) {
  const auto rows = menu_rows(StringResolver(DisplayLanguage::English), SettingsDocument(),
                              DesktopPlatform::Linux);
  ASSERT_EQ(rows.size(), 8u);
  // Rows 4 and 6 are empty yet keep their places, so the rows after them are 5 and 7.
  EXPECT_FALSE(rows[4]);
  EXPECT_FALSE(rows[6]);
  // Pairs of row index and action number. The two are not the same, as row 2 carries action 3, so
  // both are spelled out.
  const std::pair<std::size_t, std::uint8_t> actions[] = {{0, 0}, {1, 1}, {2, 3},
                                                          {3, 6}, {5, 8}, {7, 10}};
  for (const auto& [index, action] : actions) {
    // Must stop the test here, since the next lines dereference the row.
    ASSERT_TRUE(rows[index]) << index;
    EXPECT_EQ(rows[index]->action, action) << index;
    EXPECT_FALSE(rows[index]->label.empty()) << index;
  }
  EXPECT_EQ(rows[0]->accelerator, text("Ctrl+Alt+C"));
  EXPECT_EQ(rows[1]->accelerator, text("Ctrl+Alt+P"));
  EXPECT_EQ(rows[2]->accelerator, text("Ctrl+Alt+H"));
  EXPECT_EQ(rows[3]->accelerator, text("Ctrl+Alt+J"));
  EXPECT_EQ(rows[5]->accelerator, text("Ctrl+Alt+S"));  // the open-settings shortcut
  EXPECT_EQ(rows[7]->accelerator, std::nullopt);
  const StringResolver english(DisplayLanguage::English);
  EXPECT_EQ(rows[5]->label,
            english.resolve(strings::generated::StringKey::i18n_desktop_menuSettings));
  EXPECT_EQ(rows[7]->label,
            english.resolve(strings::generated::StringKey::i18n_home_aboutKeyboard));
}

TEST(InputMethodMenu, AcceleratorsFollowTheStoredShortcuts) {
  // A stored shortcut is its modifiers, a bar and the character's hex code: 0071 is q. A string
  // that is empty, unreadable or lacks a modifier leaves the row without an accelerator, while a
  // value that is not a string counts as not stored and gives the default.
  SettingsDocument document;
  document.set_raw("globalShortcut.toggleRomanization", "c|0071");       // rebound: Ctrl+Q
  document.set_raw("globalShortcut.toggleTps", "");                      // unbound
  document.set_raw("globalShortcut.cycleCandidateDisplayMode", "?|zz");  // unreadable
  document.set_raw("globalShortcut.showTpsKeyboard", 7);                 // not a string: default
  document.set_raw("globalShortcut.openLastSettingsPane", "|0061");      // refused: no modifier
  const auto rows =
      menu_rows(StringResolver(DisplayLanguage::English), document, DesktopPlatform::Linux);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0]->accelerator, text("Ctrl+Q"));
  EXPECT_EQ(rows[1]->accelerator, std::nullopt);
  EXPECT_EQ(rows[2]->accelerator, std::nullopt);
  EXPECT_EQ(rows[3]->accelerator, text("Ctrl+Alt+J"));
  EXPECT_EQ(rows[5]->accelerator, std::nullopt);
  // Losing its shortcut does not remove an entry: the action can still be chosen from the menu.
  EXPECT_EQ(rows[5]->action, kSettingsAction);
}

TEST(InputMethodMenu, LabelsInTheDisplayLanguage) {
  const auto hanji =
      menu_rows(StringResolver(DisplayLanguage::Hanji), SettingsDocument(), DesktopPlatform::Linux);
  const auto english = menu_rows(StringResolver(DisplayLanguage::English), SettingsDocument(),
                                 DesktopPlatform::Linux);
  // The label follows the language; the accelerator text is the same in both.
  EXPECT_NE(hanji[0]->label, english[0]->label);
  EXPECT_EQ(hanji[0]->accelerator, english[0]->accelerator);
}

}  // namespace
}  // namespace hoana::desktop_core::keys::input_method_menu
