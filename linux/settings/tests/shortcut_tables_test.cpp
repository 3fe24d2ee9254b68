/*
 * Checks the tables behind the shortcuts page and the phonetic keyboard without opening a window.
 * Settings documents are built from inline JSON and passed to the functions that choose subtitles,
 * reset bindings or decide whether the keyboard shows. The expected lists fix the order as well as
 * the content, so moving a row or a key on screen means changing them too.
 */
#include "linux/settings/pages/shortcut_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "linux/settings/tps_keyboard_caps.h"

namespace hoana::linux_settings::pages {
namespace {

using desktop_core::settings::document::SettingsDocument;

// Wraps the values in a complete document at revision 1. The result is dereferenced unchecked, so
// values must be a valid JSON object.
SettingsDocument parse(const std::string& values) {
  return *SettingsDocument::from_json(R"({"revision": 1, "values": )" + values + "}");
}

TEST(ShortcutsPage, GroupsOfferOneBindingPerRowButTwoOnTheOutputRows) {
  const auto& groups = shortcut_groups();
  ASSERT_EQ(groups.size(), 5u);
  std::vector<std::size_t> counts;
  std::set<std::pair<int, int>> targets;
  for (const auto& group : groups) {
    for (const auto& row : group.rows) {
      counts.push_back(row.targets.size());
      for (const auto& t : row.targets) targets.insert({t.kind(), t.number()});
    }
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
  // The fifteen rows hold 4 + 3 × 2 + 8 = 18 targets. The set drops duplicates, so 18 here also
  // proves that no binding is offered twice.
  EXPECT_EQ(targets.size(), 18u);
  EXPECT_TRUE(groups[0].caret_keys_row);
  // The last three groups hold the final eight rows. Each number from 0 to 7 appears once, in page
  // order and not in numeric order.
  std::vector<int> global_order;
  for (std::size_t g = 2; g < 5; ++g) {
    for (const auto& row : groups[g].rows) global_order.push_back(row.targets[0].number());
  }
  EXPECT_EQ(global_order, (std::vector<int>{0, 2, 3, 1, 6, 4, 5, 7}));
  EXPECT_EQ(caret_keys_text(), "Ctrl+←  Ctrl+→  Ctrl+↑  Ctrl+↓  Home  End");
}

TEST(ShortcutsPage, OutputSubtitles) {
  EXPECT_EQ(output_subtitle(ComposingAction::CommitAlternateScript,
                            parse(R"({"toneInputScheme": "telex"})")),
            "Shift+123456789");
  EXPECT_EQ(output_subtitle(ComposingAction::CommitAlternateScript, parse("{}")),
            "Shift+QWDFZXVY;");
  // A scheme of the wrong type counts as absent and gives the default keys.
  EXPECT_EQ(
      output_subtitle(ComposingAction::CommitAlternateScript, parse(R"({"toneInputScheme": 3})")),
      "Shift+QWDFZXVY;");
  // The input mode wins over the tone scheme: telex alone would give the digits.
  EXPECT_EQ(output_subtitle(ComposingAction::CommitAlternateScript,
                            parse(R"({"inputMode": "tps", "toneInputScheme": "telex"})")),
            "");
  EXPECT_EQ(output_subtitle(ComposingAction::ConfirmHighlighted, parse("{}")), "");
  EXPECT_EQ(output_subtitle(ComposingAction::CommitLiteral, parse("{}")), "");
}

TEST(ShortcutsPage, ResetRemovesTheEighteenKeys) {
  SettingsDocument document = parse(R"({"inputMode": "poj"})");
  std::vector<std::string> keys;
  for (const auto& group : shortcut_groups()) {
    for (const auto& row : group.rows) {
      for (const auto& t : row.targets) {
        // Storing no chord still writes an entry, so the document grows to 18 bindings plus
        // inputMode, 19 values. The reset must then leave just inputMode.
        RecorderTarget::store(t, document, std::nullopt, desktop_core::DesktopPlatform::Linux);
      }
    }
  }
  ASSERT_EQ(document.values().size(), 19u);
  reset_shortcuts(document);
  EXPECT_EQ(document.values().size(), 1u);
  EXPECT_TRUE(document.contains("inputMode"));
}

TEST(TpsKeyboard, KeyCardsFromTheRows) {
  const auto rows = tps_keyboard::key_rows();
  ASSERT_EQ(rows.size(), 4u);
  std::vector<int> margins;
  for (const auto& row : rows) margins.push_back(row.margin_start);
  EXPECT_EQ(margins, (std::vector<int>{0, 27, 41, 68}));
  std::string labels;
  std::string shifted;
  for (const auto& cap : rows[0].keys) {
    labels += cap.label;
    EXPECT_FALSE(cap.symbol.empty());
    // Collects the labels of the keys that have a shifted symbol, not the symbols themselves.
    if (cap.shifted_symbol) shifted += cap.label;
  }
  EXPECT_EQ(labels, "1234567890-=");
  EXPECT_EQ(shifted, "136890");
  const auto& q = rows[1].keys[0];
  EXPECT_EQ(q.label, "Q");
  EXPECT_FALSE(q.shifted_symbol);
  EXPECT_FALSE(q.symbol.empty());
}

TEST(TpsKeyboard, OnlyThePhoneticSymbolModeShowsIt) {
  EXPECT_TRUE(tps_keyboard::shows_keyboard(parse(R"({"inputMode": "tps"})")));
  // The match is exact: a missing key, another mode, capital letters or a number all keep the
  // keyboard hidden.
  for (const char* json : {"{}", R"({"inputMode": "tl"})", R"({"inputMode": "poj"})",
                           R"({"inputMode": "TPS"})", R"({"inputMode": 2})"}) {
    EXPECT_FALSE(tps_keyboard::shows_keyboard(parse(json))) << json;
  }
}

}  // namespace
}  // namespace hoana::linux_settings::pages
