/*
 * Pins down the tables that drive the settings pages: what a stored document shows, and what
 * choosing an item or flipping a switch writes. Reading goes through selected_index and
 * switch_value. Writing goes through choice_edit and switch_edit, which hand back a function that
 * changes a document only once it is called. Rows are picked by their position in the tables, so
 * reordering a table means changing the indexes used here. Missing keys and values of the wrong
 * type read as the row's default.
 */
#include "linux/settings/pages/page_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace hoana::linux_settings::pages {
namespace {

using desktop_core::strings::DisplayLanguage;

// std::get throws if the row at that position is a switch. In the default texts below, positions
// 2, 3 and 7 read "on" or "off", which leaves 0, 1, 4, 5, 6 and 8 for this helper.
const ChoiceRow& general_choice(std::size_t index) {
  return std::get<ChoiceRow>(general_rows()[index]);
}

// The value goes in raw, so a test can plant a type or a spelling that no item would write, such
// as the string "false" where a boolean belongs.
SettingsDocument with(std::string_view key, nlohmann::json value) {
  SettingsDocument document;
  document.set_raw(key, std::move(value));
  return document;
}

// Gives one text per general row, in table order. The index from selected_index goes straight into
// the list from item_texts, so both must follow the same item order.
std::vector<std::string> shown_texts(DisplayLanguage language, const SettingsDocument& document) {
  std::vector<std::string> shown;
  for (const PageRow& row : general_rows()) {
    if (const auto* choice = std::get_if<ChoiceRow>(&row)) {
      shown.push_back(item_texts(*choice, language)[selected_index(*choice, document)]);
    } else {
      shown.push_back(switch_value(std::get<SwitchRow>(row), document) ? "on" : "off");
    }
  }
  return shown;
}

TEST(SettingsRows, FreshDocumentShowsTheGeneralDefaults) {
  EXPECT_EQ(shown_texts(DisplayLanguage::English, {}),
            (std::vector<std::string>{"Tâi-lô", "Numeric Tones", "on", "off", "Hanji", "Hyphen",
                                      "ᴺ (SIÂᴺ)", "off", "Automatic"}));
  std::vector<std::string> appearance;
  for (const ChoiceRow& row : appearance_rows()) {
    appearance.push_back(item_texts(row, DisplayLanguage::English)[selected_index(row, {})]);
  }
  EXPECT_EQ(appearance, (std::vector<std::string>{"Vertical", "Hanji–Romanization Pairing"}));
}

struct ReadCase {
  const char* name;
  ChoiceRow row;
  SettingsDocument document;
  std::size_t expected;
};

TEST(SettingsRows, StoredValuesSelectTheirItemsAndOthersTheDefault) {
  const ChoiceRow layout = appearance_rows()[0];
  const ChoiceRow display = appearance_rows()[1];
  // Falling back differs by row. An empty or unknown language string selects Hanji at 1, but a
  // language that is not a string selects Automatic at 0. A layout string other than "horizontal"
  // selects vertical at 1. Spelling is compared with case, so "TELEX" is unknown and gives numeric
  // tones at 0.
  const ReadCase cases[] = {
      {"input mode poj", general_choice(0), with("inputMode", "poj"), 1},
      {"input mode tps", general_choice(0), with("inputMode", "tps"), 2},
      {"input mode of the English mode", general_choice(0), with("inputMode", "english"), 0},
      {"input mode not a string", general_choice(0), with("inputMode", 2), 0},
      {"telex", general_choice(1), with("toneInputScheme", "telex"), 1},
      {"unknown tone scheme", general_choice(1), with("toneInputScheme", "TELEX"), 0},
      {"romanisation output", general_choice(4), with("isTranslateSwapped", false), 1},
      {"output not a boolean", general_choice(4), with("isTranslateSwapped", "false"), 0},
      {"space separator", general_choice(5), with("syllableSeparator", "space"), 1},
      {"small nasal mark", general_choice(6), with("nasalMarkerUppercaseEnabled", false), 1},
      {"language en", general_choice(8), with("displayLanguage", "en"), 2},
      {"language ja", general_choice(8), with("displayLanguage", "ja"), 3},
      {"language tailo", general_choice(8), with("displayLanguage", "tailo"), 4},
      {"language poj", general_choice(8), with("displayLanguage", "poj"), 5},
      {"language empty reads Hanji", general_choice(8), with("displayLanguage", ""), 1},
      {"language unknown reads Hanji", general_choice(8), with("displayLanguage", "fr"), 1},
      {"language not a string", general_choice(8), with("displayLanguage", true), 0},
      {"layout horizontal", layout, with("candidateLayout", "horizontal"), 0},
      {"layout expandable shows vertical", layout, with("candidateLayout", "expandable"), 1},
      {"layout other shows vertical", layout, with("candidateLayout", "grid"), 1},
      {"display combined", display, with("candidateDisplayMode", "combined"), 1},
      {"display roman only", display, with("candidateDisplayMode", "romanOnly"), 2},
      {"display unknown", display, with("candidateDisplayMode", "hanjiOnly"), 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(selected_index(c.row, c.document), c.expected);
  }
}

struct WriteCase {
  const char* name;
  ChoiceRow row;
  std::size_t index;
  std::string key;
  nlohmann::json stored;
};

TEST(SettingsRows, EachItemStoresItsValue) {
  // For the two boolean choices item 0 stores true and item 1 stores false, so an index must not
  // be taken for the flag itself.
  const WriteCase cases[] = {
      {"romanisation output", general_choice(4), 1, "isTranslateSwapped", false},
      {"Hanji output", general_choice(4), 0, "isTranslateSwapped", true},
      {"no separator", general_choice(5), 2, "syllableSeparator", "none"},
      {"capital nasal", general_choice(6), 0, "nasalMarkerUppercaseEnabled", true},
      {"automatic language", general_choice(8), 0, "displayLanguage", "system"},
      {"Japanese", general_choice(8), 3, "displayLanguage", "ja"},
      {"vertical layout", appearance_rows()[0], 1, "candidateLayout", "vertical"},
      {"roman only", appearance_rows()[1], 2, "candidateDisplayMode", "romanOnly"},
      {"input mode tl", general_choice(0), 0, "inputMode", "tl"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored "expandable" already shows as the vertical item, so the vertical case proves that
    // choosing the item on show still replaces the value with "vertical".
    SettingsDocument document = with("candidateLayout", "expandable");
    const auto edit = choice_edit(c.row, c.index);
    ASSERT_TRUE(edit);
    (*edit)(document);
    // Ends the test on a null pointer, which the next line would otherwise dereference.
    ASSERT_NE(document.raw(c.key), nullptr);
    EXPECT_EQ(*document.raw(c.key), c.stored);
  }
  // The separator row has items 0 to 2. Index 3 is one past the end, and -1 becomes the largest
  // size_t; both give no edit instead of one that stores a wrong value.
  EXPECT_FALSE(choice_edit(general_choice(5), 3));
  EXPECT_FALSE(choice_edit(general_choice(5), static_cast<std::size_t>(-1)));
}

TEST(SettingsRows, PhoneticSymbolsRememberTheRomanisationLeft) {
  // Going from poj to phonetic symbols changes two keys, the mode and the romanisation left
  // behind, so the revision rises by 2. Going on to tl leaves the remembered poj alone: it is
  // written when a romanisation is left for phonetic symbols, not on the way back.
  const auto tps = *choice_edit(general_choice(0), 2);
  SettingsDocument document = with("inputMode", "poj");
  const std::uint64_t before = document.revision();
  tps(document);
  EXPECT_EQ(*document.raw("inputMode"), "tps");
  EXPECT_EQ(*document.raw("lastRomanizationMode"), "poj");
  EXPECT_EQ(document.revision(), before + 2);
  (*choice_edit(general_choice(0), 0))(document);
  EXPECT_EQ(*document.raw("inputMode"), "tl");
  EXPECT_EQ(*document.raw("lastRomanizationMode"), "poj");
}

TEST(SettingsRows, LanguageItemsNameThemselvesAndTelexIsTelexEverywhere) {
  for (DisplayLanguage language :
       {DisplayLanguage::Hanji, DisplayLanguage::TaiLo, DisplayLanguage::Poj,
        DisplayLanguage::Japanese, DisplayLanguage::English}) {
    const auto languages = item_texts(general_choice(8), language);
    // Item 0 is skipped here and checked in English at the end. The five after it must read the
    // same in each of the display languages.
    EXPECT_EQ(std::vector<std::string>(languages.begin() + 1, languages.end()),
              (std::vector<std::string>{"漢字", "English", "日本語", "Tâi-lô", "Pe̍h-ōe-jī"}));
    EXPECT_EQ(item_texts(general_choice(1), language)[1], "Telex");
  }
  EXPECT_EQ(item_texts(general_choice(8), DisplayLanguage::English)[0], "Automatic");
}

TEST(SettingsRows, SwitchesReadBooleansElseTheirDefault) {
  // This switch is on by default, so the string "yes" reads as on merely by falling back; the
  // stored false is what proves that a value is read at all.
  const SwitchRow alt = moe_sub_rows()[0];
  EXPECT_TRUE(switch_value(alt, {}));
  EXPECT_TRUE(switch_value(alt, with(alt.key.name, "yes")));
  EXPECT_FALSE(switch_value(alt, with(alt.key.name, false)));
  SettingsDocument document;
  switch_edit(alt, false)(document);
  EXPECT_EQ(*document.raw(alt.key.name), false);
}

// Guards the tables and the reset against drifting apart. A source whose key
// reset_dictionary_sources does not know would stay in the document and fail the last check, and a
// key used by two rows would leave fewer than 25 names.
TEST(SettingsRows, DictionarySourcesCoverEveryKeyTheResetRemoves) {
  std::vector<SwitchRow> rows{moe_row()};
  for (const SwitchRow& row : moe_sub_rows()) rows.push_back(row);
  for (const SwitchRow& row : moe_group_tail()) rows.push_back(row);
  for (const SwitchGroup& group : other_source_groups()) {
    for (const SwitchRow& row : group.rows) rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 25u);
  SettingsDocument document;
  std::set<std::string_view> names;
  std::size_t on = 0;
  for (const SwitchRow& row : rows) {
    names.insert(row.key.name);
    // Every key has to be present, or the reset would have nothing to remove for it.
    document.set_raw(row.key.name, !row.key.default_value);
    // Read from an empty document, not from the one being filled, so this counts the sources that
    // are on by default: 19 of 25.
    on += switch_value(row, {}) ? 1 : 0;
  }
  EXPECT_EQ(names.size(), 25u);
  EXPECT_EQ(on, 16u + 3u);  // group 1 and the last three supplements
  document.reset_dictionary_sources();
  EXPECT_TRUE(document.values().empty());
}

// Only "romanOnly" switches the output-script row off; an unknown mode does not. The sub-rows need
// a stored boolean false to go insensitive: the string "no" falls back to the default, which is
// on.
TEST(SettingsRows, SensitivityFollowsDisplayModeAndMoeSwitch) {
  EXPECT_TRUE(output_script_sensitive({}));
  EXPECT_TRUE(output_script_sensitive(with("candidateDisplayMode", "combined")));
  EXPECT_TRUE(output_script_sensitive(with("candidateDisplayMode", "weird")));
  EXPECT_FALSE(output_script_sensitive(with("candidateDisplayMode", "romanOnly")));
  EXPECT_TRUE(moe_sub_rows_sensitive({}));
  EXPECT_TRUE(moe_sub_rows_sensitive(with("moeDictEnabled", "no")));
  EXPECT_FALSE(moe_sub_rows_sensitive(with("moeDictEnabled", false)));
}

TEST(SettingsRows, ResetsRemoveTheirPagesKeysOnly) {
  SettingsDocument document;
  // The value does not matter, as the reset goes by key name. Twelve keys go in and one survives:
  // displayLanguage, which keeps its value although its row stands among the general ones.
  for (std::string_view key :
       {"inputMode", "keyboardLayout", "lastRomanizationMode", "tpsKeyboardShown",
        "toneInputScheme", "isTranslateSwapped", "autoSpaceEnabled", "candidateWindowEnabled",
        "literalRomanCandidateEnabled", "syllableSeparator", "nasalMarkerUppercaseEnabled",
        "displayLanguage"}) {
    document.set_raw(key, true);
  }
  document.reset_general();
  EXPECT_EQ(document.values().size(), 1u);
  EXPECT_TRUE(document.contains("displayLanguage"));

  for (std::string_view key : {"candidateDisplayMode", "candidateAppearanceMode", "candidateLayout",
                               "candidateTextSize"}) {
    document.set_raw(key, "x");
  }
  document.reset_appearance();
  // The one key left is still displayLanguage, so the four appearance keys went and the other
  // page's key did not.
  EXPECT_EQ(document.values().size(), 1u);

  const std::uint64_t revision = document.revision();
  document.reset_appearance();
  EXPECT_EQ(document.revision(), revision);  // nothing to remove: no change to write
}

}  // namespace
}  // namespace hoana::linux_settings::pages
