// The input-mode menu from the settings as they are: its label, icon and symbol, its rows, and
// the IBus values it becomes.
#include "linux/ibus/property_menu.h"

#include <gtest/gtest.h>

#include "linux/core/tests/session_fixture.h"
#include "linux/ibus/tests/signal_text.h"

namespace hoana::linux_ibus::testing {
namespace {

const std::string kTl = "T\xC3\xA2i-l\xC3\xB4";
// The literal is split because a hex escape takes in every hex digit that follows: the "e" after
// \x8D would become part of the escape.
const std::string kPoj =
    "Pe\xCC\x8Dh-\xC5\x8D"
    "e-j\xC4\xAB";
const std::string kDot = " \xC2\xB7 ";

// What the tests compare of a menu row, as one value; rows() checks separately that icon, symbol
// and sub-properties are empty.
struct Row {
  std::string key;
  int type;
  std::string label;
  std::string tooltip;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print rows when a comparison
// fails.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.key << " " << row.type << " '" << row.label << "' '" << row.tooltip << "'";
}

class PropertyMenu : public linux_core::testing::SessionTest {
 protected:
  // Asks for the menu anew on each call, so settings written between two calls show up in the
  // second.
  engine::MenuLayout layout() {
    return engine::menu_layout(linux_core::chrome::menu(runtime_->desktop));
  }
  std::vector<Row> rows() {
    std::vector<Row> shown;
    for (const wire::Property& row : layout().rows) {
      // Row has no place for these three, so without this check a row that carried one would still
      // compare equal.
      EXPECT_TRUE(row.icon.empty() && row.symbol.empty() && row.sub_properties.empty());
      shown.push_back({row.key, row.type, row.label, row.tooltip});
    }
    return shown;
  }
};

TEST_F(PropertyMenu, TheMenuPropertyShowsTheMode) {
  struct Case {
    const char* settings;
    std::string label;
    const char* icon;
    const char* symbol;
  };
  // A setting left out takes its default. Turning isTranslateSwapped off changes the icon and
  // symbol but not the label; tps shows no display part in its label; and the display language
  // changes the label alone.
  const Case cases[] = {
      {R"({"displayLanguage": "en"})", kTl + kDot + "Hanji\xE2\x80\x93Romanization Pairing",
       "sowlan-tl-hanji", "\xE5\x8F\xB0"},
      {R"({"displayLanguage": "en", "isTranslateSwapped": false})",
       kTl + kDot + "Hanji\xE2\x80\x93Romanization Pairing", "sowlan-tl-romanization", "Ts"},
      {R"({"displayLanguage": "en", "inputMode": "poj"})",
       kPoj + kDot + "Hanji\xE2\x80\x93Romanization Pairing", "sowlan-poj-hanji", "\xE7\x99\xBD"},
      {R"({"displayLanguage": "en", "inputMode": "poj", "candidateDisplayMode": "romanOnly"})",
       kPoj + kDot + "Romanization Only", "sowlan-poj-romanization", "Ch"},
      {R"({"displayLanguage": "en", "inputMode": "tps"})", "Phonetic Symbols", "sowlan-tps",
       "\xE6\x96\xB9"},
      {R"({"displayLanguage": "hanji", "inputMode": "tps"})",
       "\xE6\x96\xB9\xE9\x9F\xB3\xE7\xAC\xA6\xE8\x99\x9F", "sowlan-tps", "\xE6\x96\xB9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    start(c.settings);
    const wire::Property menu = layout().input_mode;
    EXPECT_EQ(menu.key, "InputMode");
    // 3 is the menu type in IBus; the rows further down use 0 for a normal entry and 4 for a
    // separator.
    EXPECT_EQ(menu.type, 3);
    EXPECT_EQ(menu.label, c.label);
    EXPECT_EQ(menu.tooltip, "");
    EXPECT_EQ(menu.icon, c.icon);
    EXPECT_EQ(menu.symbol, c.symbol);
  }
}

TEST_F(PropertyMenu, EightRowsWithTheShortcutsAsTooltips) {
  start();
  // Order matters, and a separator's key carries its own index: the one at index 4 is
  // "separator-4". Adding a row above one therefore changes its key too.
  const std::vector<Row> expected = {
      {"toggleRomanization", 0, "Switch " + kTl + " or " + kPoj, "Ctrl+Alt+C"},
      {"toggleTps", 0, "Switch Phonetic Symbols", "Ctrl+Alt+P"},
      {"cycleCandidateDisplayMode", 0, "Switch Candidate Display", "Ctrl+Alt+H"},
      {"showTpsKeyboard", 0, "Show Phonetic Symbols Mini Keyboard", "Ctrl+Alt+J"},
      {"separator-4", 4, "", ""},
      {"settings", 0, "Sowlan Settings", "Ctrl+Alt+S"},
      {"separator-6", 4, "", ""},
      {"about", 0, "About the Keyboard", ""},
  };
  EXPECT_EQ(rows(), expected);
}

// "ca|006b" holds the modifiers c and a, then a character code in hex: 0x6b is "k", giving
// Ctrl+Alt+K. An empty string leaves the command unbound and an unreadable chord shows no shortcut
// either, while a value of the wrong type falls back to the default.
TEST_F(PropertyMenu, StoredUnboundAndBrokenShortcuts) {
  start(R"({"displayLanguage": "en", "globalShortcut.toggleTps": "ca|006b",
            "globalShortcut.openLastSettingsPane": "", "globalShortcut.toggleRomanization": 7,
            "globalShortcut.showTpsKeyboard": "not a chord"})");
  const auto shown = rows();
  // Fatal, since the lines below index into the list.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0].tooltip, "Ctrl+Alt+C");  // not a string: the default
  EXPECT_EQ(shown[1].tooltip, "Ctrl+Alt+K");
  EXPECT_EQ(shown[3].tooltip, "");
  EXPECT_EQ(shown[5].tooltip, "");
}

TEST_F(PropertyMenu, BuiltAfreshFromTheSettingsOfTheMoment) {
  start();
  EXPECT_EQ(layout().input_mode.icon, "sowlan-tl-hanji");
  // There is no second start(): the same runtime must pick up the new file.
  write_settings(R"({"displayLanguage": "en", "inputMode": "tps"})");
  EXPECT_EQ(layout().input_mode.label, "Phonetic Symbols");
  EXPECT_EQ(layout().input_mode.symbol, "\xE6\x96\xB9");
}

TEST_F(PropertyMenu, TheIbusValuesCarryTheRowsAsSubProperties) {
  start(R"({"displayLanguage": "en", "inputMode": "tps"})");
  const engine::PropertyMenu menu =
      engine::property_menu(linux_core::chrome::menu(runtime_->desktop));
  ASSERT_EQ(menu.rows.size(), 8u);
  // property_of() expects a boxed value, as the properties travel in a signal. The new box is
  // floating, so it is sunk before use and the unref below frees it.
  GVariant* boxed = g_variant_new_variant(menu.input_mode.get());
  g_variant_ref_sink(boxed);
  const std::string shown = property_of(boxed);
  g_variant_unref(boxed);
  std::string rows;
  for (const wire::Variant& row : menu.rows) {
    GVariant* boxed_row = g_variant_ref_sink(g_variant_new_variant(row.get()));
    // Joined with the same "; " that property_of() puts between sub-properties, so the comparison
    // below shows that the menu carries these rows in this order.
    rows += (rows.empty() ? "" : "; ") + property_of(boxed_row);
    g_variant_unref(boxed_row);
  }
  EXPECT_EQ(shown,
            "InputMode type 3 'Phonetic Symbols' tip '' icon 'sowlan-tps' symbol '\xE6\x96\xB9' {" +
                rows + "}");
  // Both sides of the comparison above come from property_of(), so this pins the last two rows
  // against literal text.
  EXPECT_NE(rows.find("separator-6 type 4 '' tip '' icon '' symbol ''; about type 0 'About the "
                      "Keyboard' tip '' icon '' symbol ''"),
            std::string::npos)
      << rows;
}

}  // namespace
}  // namespace hoana::linux_ibus::testing
