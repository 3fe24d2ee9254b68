/*
 * Drives the chrome functions through the session fixture, with the launch seam pointed at
 * recorders so that no window or keyboard starts. A test calls start with settings, runs a menu
 * row, a global action or a key press, then checks the returned emits, the recorded launches, the
 * engine state and the settings read back through stored(). The recorded launches live in a static
 * list shared by the tests, so the fixture clears it and installs the seam before each one.
 */
#include "linux/core/chrome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"
#include "linux/core/launch_seam.h"
#include "linux/core/tests/session_fixture.h"

namespace hoana::linux_core::testing {
namespace {

namespace emits = executor::emits;
namespace keys_doc = desktop_core::settings::document;
using chrome::MenuItem;
using chrome::ShortcutAction;
using desktop_core::settings::choices::InputMode;
using desktop_core::settings::document::SettingsDocument;

// Counts the launches the chrome asks for instead of starting anything.
struct Launches {
  // Static because the seam is given plain function addresses, which carry no object to record
  // into. The list therefore outlives a test and has to be cleared between tests.
  static inline std::vector<std::string> calls;
  // A launch without a pane is recorded as "settings:-", which keeps it distinct from a named one
  // such as "settings:about".
  static bool open(std::optional<std::string_view> pane) {
    calls.push_back("settings:" + std::string(pane.value_or("-")));
    return true;
  }
  static bool keyboard() {
    calls.emplace_back("keyboard");
    return true;
  }
};

class ChromeTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Launches::calls.clear();
    launch_seam::install({&Launches::open, &Launches::keyboard});
  }
  // The seam is emptied before the base fixture goes down, so these recorders do not stay
  // installed for later tests.
  void TearDown() override {
    launch_seam::install({});
    SessionTest::TearDown();
  }
  // Calls the action directly instead of through a key press, so the result holds just the
  // action's own emits and not a key reply.
  std::vector<executor::Emit> global(ShortcutAction action) {
    return chrome::perform_global(*runtime_, token_, state_, action);
  }
};

using ChromeMenu = ChromeTest;

TEST_F(ChromeMenu, TheEightLinuxRowsWithTheirShortcuts) {
  start();
  // The eight rows are six actions and two separators. A separator has empty id and title and no
  // shortcut, and it takes up an index, which is why "settings" is row 5. "about" is an action
  // without a shortcut.
  const std::vector<MenuItem> expected = {
      {false, "toggleRomanization",
       "Switch T\xC3\xA2i-l\xC3\xB4 or Pe\xCC\x8Dh-\xC5\x8D"
       "e-j\xC4\xAB",
       "Ctrl+Alt+C"},
      {false, "toggleTps", "Switch Phonetic Symbols", "Ctrl+Alt+P"},
      {false, "cycleCandidateDisplayMode", "Switch Candidate Display", "Ctrl+Alt+H"},
      {false, "showTpsKeyboard", "Show Phonetic Symbols Mini Keyboard", "Ctrl+Alt+J"},
      {true, {}, {}, std::nullopt},
      {false, "settings", "Sowlan Settings", "Ctrl+Alt+S"},
      {true, {}, {}, std::nullopt},
      {false, "about", "About the Keyboard", std::nullopt},
  };
  EXPECT_EQ(chrome::menu_items(*runtime_), expected);
}

TEST_F(ChromeMenu, ReboundAndUnboundShortcuts) {
  SettingsDocument document;
  document.set_raw_string("displayLanguage", "en");
  const auto chord = desktop_core::keys::chord::ComposingKeyChord::make(
      "k", {.shift = false, .control = true, .alt = true, .super = false},
      desktop_core::DesktopPlatform::Linux);
  ASSERT_TRUE(chord);
  // One action is rebound and the other is stored with no chord. The second case checks that an
  // explicit unbinding shows no shortcut, rather than falling back to the default Ctrl+Alt+S.
  desktop_core::keys::shortcut_actions::store_in(ShortcutAction::ToggleRomanization, document,
                                                 *chord, desktop_core::DesktopPlatform::Linux);
  desktop_core::keys::shortcut_actions::store_in(ShortcutAction::OpenLastSettingsPane, document,
                                                 std::nullopt,
                                                 desktop_core::DesktopPlatform::Linux);
  // start takes the bare settings values, while to_json wraps them in an object under "values", so
  // the inner object is taken out first.
  start(nlohmann::json::parse(document.to_json())["values"].dump());
  const auto items = chrome::menu_items(*runtime_);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].detail, "Ctrl+Alt+K");
  EXPECT_EQ(items[5].id, "settings");
  EXPECT_EQ(items[5].detail, std::nullopt);
}

TEST_F(ChromeMenu, ActivationRunsTheEntrysAction) {
  start();
  // Both rows go through the same settings launcher and emit nothing. "about" names its pane and
  // "settings" passes none, as the two recorded calls show.
  EXPECT_TRUE(chrome::activate_menu(*runtime_, token_, state_, "about").empty());
  EXPECT_TRUE(chrome::activate_menu(*runtime_, token_, state_, "settings").empty());
  EXPECT_EQ(Launches::calls, (std::vector<std::string>{"settings:about", "settings:-"}));
  const auto toggled = chrome::activate_menu(*runtime_, token_, state_, "toggleRomanization");
  EXPECT_EQ(toggled, (std::vector<executor::Emit>{emits::StatusChanged{}, emits::ShowModeInfo{}}));
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::Poj);
}

TEST_F(ChromeMenu, UnknownIdsAreRecordedAndIgnored) {
  start();
  const std::string before = stored().to_json();
  // The ids are an action name that is not a menu row, an empty id, bytes that are not valid
  // UTF-8, and a known id with a trailing space. The last one shows that ids are matched exactly,
  // without trimming.
  for (const std::string_view id : {std::string_view("showSymbolPicker"), std::string_view(""),
                                    std::string_view("\xFF\xFE", 2), std::string_view("about ")}) {
    // A new capture for each id, so the count of one below applies to that id alone.
    log::ScopedCapture capture;
    EXPECT_TRUE(chrome::activate_menu(*runtime_, token_, state_, id).empty());
    EXPECT_EQ(capture.events("menu.unknown_row").size(), 1u);
  }
  EXPECT_TRUE(Launches::calls.empty());
  EXPECT_FALSE(state_.symbol_picker.has_value());
  EXPECT_EQ(stored().to_json(), before);
}

struct ModeCase {
  const char* settings;
  std::string label;
  std::uint8_t indicator;
};

const std::string kTl = "T\xC3\xA2i-l\xC3\xB4";
// The literal is split because a hex escape takes in every hex digit that follows. Joined up, the
// "e" of the next part would become part of \x8D.
const std::string kPoj =
    "Pe\xCC\x8Dh-\xC5\x8D"
    "e-j\xC4\xAB";
const std::string kDot = " \xC2\xB7 ";

using ModeLabel = ChromeTest;

TEST_F(ModeLabel, FromModeDisplayHanjiFirstAndLanguage) {
  // Tai-lo starts at 0 and POJ at 2, with 1 added when romanisation leads; phonetic symbols are 4.
  // Side by side follows isTranslateSwapped, where a missing value counts as true, so false turns
  // 0 into 1. Combined ignores that setting and stays at 0, and romanOnly adds 1 even when it is
  // absent, giving 3 for POJ.
  const ModeCase cases[] = {
      {R"({"displayLanguage": "en"})", kTl + kDot + "Hanji\xE2\x80\x93Romanization Pairing", 0},
      {R"({"displayLanguage": "en", "isTranslateSwapped": false})",
       kTl + kDot + "Hanji\xE2\x80\x93Romanization Pairing", 1},
      {R"({"displayLanguage": "en", "inputMode": "poj"})",
       kPoj + kDot + "Hanji\xE2\x80\x93Romanization Pairing", 2},
      {R"({"displayLanguage": "en", "inputMode": "poj", "candidateDisplayMode": "romanOnly"})",
       kPoj + kDot + "Romanization Only", 3},
      {R"({"displayLanguage": "en", "candidateDisplayMode": "combined", "isTranslateSwapped": false})",
       kTl + kDot + "Hanji with Romanization", 0},
      {R"({"displayLanguage": "en", "inputMode": "tps"})", "Phonetic Symbols", 4},
      {R"({"displayLanguage": "hanji", "inputMode": "tps"})",
       "\xE6\x96\xB9\xE9\x9F\xB3\xE7\xAC\xA6\xE8\x99\x9F", 4},
      {R"({"displayLanguage": "hanji", "candidateDisplayMode": "romanOnly"})",
       "\xE5\x8F\xB0\xE7\xBE\x85" + kDot + "\xE7\xBE\x85\xE9\xA6\xAC\xE5\xAD\x97", 1}};
  // Each row calls start again with its own settings, and the settings text is printed on failure
  // to tell which row it was.
  for (const auto& c : cases) {
    start(c.settings);
    const auto document = runtime_->desktop.settings()->current();
    EXPECT_EQ(chrome::mode_label(*runtime_, *document), c.label) << c.settings;
    EXPECT_EQ(chrome::mode_indicator(*document), c.indicator) << c.settings;
  }
}

// The icon and symbol depend on the number alone, so no runtime is needed. 200 lies outside the
// range 0 to 4 and gets the phonetic-symbol icon instead of reading past the table.
TEST(ModeLabelIcon, IndicatorTables) {
  EXPECT_EQ(chrome::mode_icon(2), "sowlan-poj-hanji");
  EXPECT_EQ(chrome::mode_symbol(2), "\xE7\x99\xBD");
  EXPECT_EQ(chrome::mode_icon(4), "sowlan-tps");
  EXPECT_EQ(chrome::mode_icon(200), "sowlan-tps");
}

using GlobalAction = ChromeTest;

TEST_F(GlobalAction, SettingsEditsReadBackFromTheFile) {
  // The steps build on each other, since every action starts from what the previous one stored.
  // The display cycle runs from the default sideBySide to combined, romanOnly and back to
  // sideBySide.
  start();
  EXPECT_EQ(global(ShortcutAction::CycleCandidateDisplayMode),
            (std::vector<executor::Emit>{emits::StatusChanged{}, emits::ShowModeInfo{}}));
  EXPECT_EQ(stored().raw_string("candidateDisplayMode"), "combined");
  global(ShortcutAction::CycleCandidateDisplayMode);
  EXPECT_EQ(stored().raw_string("candidateDisplayMode"), "romanOnly");
  // Nothing to swap with romanisation alone: no write, no status.
  EXPECT_TRUE(global(ShortcutAction::ToggleTranslateSwapped).empty());
  EXPECT_FALSE(stored().contains("isTranslateSwapped"));
  global(ShortcutAction::CycleCandidateDisplayMode);
  EXPECT_EQ(stored().raw_string("candidateDisplayMode"), "sideBySide");
  // The swap is accepted again once both scripts are shown. It announces only a status change,
  // without the mode info that the display cycle adds, and its first write is false because the
  // missing value counted as true.
  EXPECT_EQ(global(ShortcutAction::ToggleTranslateSwapped),
            std::vector<executor::Emit>{emits::StatusChanged{}});
  EXPECT_EQ(stored().boolean(keys_doc::kIsTranslateSwapped), false);
  global(ShortcutAction::ToggleRomanization);
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::Poj);
  global(ShortcutAction::ToggleTps);
  EXPECT_EQ(stored().choice(keys_doc::kInputMode), InputMode::Tps);
}

TEST_F(GlobalAction, ActionsOutsideTheirModeDoNothing) {
  start(R"({"displayLanguage": "en", "inputMode": "tps"})");
  for (const auto action :
       {ShortcutAction::ToggleTranslateSwapped, ShortcutAction::CycleCandidateDisplayMode,
        ShortcutAction::ShowTelexGuide}) {
    EXPECT_TRUE(global(action).empty());
  }
  // The refused actions must leave no trace: no guide on screen and no display mode written to the
  // file.
  EXPECT_FALSE(state_.guide_shown);
  EXPECT_FALSE(stored().contains("candidateDisplayMode"));
  global(ShortcutAction::ShowTpsKeyboard);
  EXPECT_EQ(Launches::calls, std::vector<std::string>{"keyboard"});

  // The file is rewritten without a new start, so the running session has to pick up the changed
  // input mode. Outside the phonetic-symbol mode the keyboard is not launched, and the call count
  // stays at 1.
  write_settings(R"({"displayLanguage": "en"})");
  EXPECT_TRUE(global(ShortcutAction::ShowTpsKeyboard).empty());
  EXPECT_EQ(Launches::calls.size(), 1u);
}

TEST_F(GlobalAction, WithoutAStoreOnlyRecordsButGuidePickerAndLaunchesWork) {
  start({}, false);
  // These four have to write a setting. With no store, each returns no emits and leaves exactly
  // one record.
  for (const auto action :
       {ShortcutAction::ToggleRomanization, ShortcutAction::ToggleTps,
        ShortcutAction::ToggleTranslateSwapped, ShortcutAction::CycleCandidateDisplayMode}) {
    log::ScopedCapture capture;
    EXPECT_TRUE(global(action).empty());
    EXPECT_EQ(capture.events("settings.no_store").size(), 1u);
  }
  EXPECT_FALSE(global(ShortcutAction::ShowTelexGuide).empty());
  EXPECT_TRUE(state_.guide_shown);
  // The guide from the step above is still up here, so this also checks that opening the picker
  // closes it: the two are not shown together.
  EXPECT_FALSE(global(ShortcutAction::ShowSymbolPicker).empty());
  EXPECT_TRUE(state_.symbol_picker.has_value());
  EXPECT_FALSE(state_.guide_shown);
  global(ShortcutAction::OpenLastSettingsPane);
  EXPECT_EQ(Launches::calls, std::vector<std::string>{"settings:-"});
}

TEST_F(GlobalAction, ALaunchThatFailsStillConsumesTheKey) {
  start();
  // An empty seam has nothing to launch with, so the request fails. The key must still count as
  // handled, or Ctrl+Alt+S would reach the application as well.
  launch_seam::install({});
  EXPECT_TRUE(press('s', kCtrlAlt).handled);
}

TEST_F(GlobalAction, AFailedSettingsEditIsRecordedAndTheFileKept) {
  start();
  const auto path = root_ / "config" / "settings.json";
  const std::string corrupt = "{ not json";
  // The stream is a temporary that closes at the end of this statement, so the broken text is on
  // disk before the key is pressed.
  std::ofstream(path, std::ios::trunc) << corrupt;
  log::ScopedCapture capture;
  // The shortcut is consumed and goes on with whatever document reads back.
  EXPECT_TRUE(press('c', kCtrlAlt).handled);
  EXPECT_EQ(capture.events("settings.update_failed").size(), 1u);
  // The file is compared byte for byte, since a failed edit must not replace content it could not
  // parse with defaults.
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), corrupt);
  // Typing is not held up by the broken file.
  EXPECT_TRUE(type("tsiah").handled);
}

TEST_F(GlobalAction, TheDisplayCycleRefetchesAnOpenList) {
  start();
  type("tsiah");
  // The list is open when the display changes, so the reply must carry a table in the new form,
  // with the highlight back on the first row.
  const auto reply = global(ShortcutAction::CycleCandidateDisplayMode);
  const auto* table = find_emit<emits::ShowTable>(reply);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->table.cursor, 0u);
  EXPECT_TRUE(state_.has_candidates());
}

TEST_F(GlobalAction, AfterTheDisplayCyclePagingReachesTheLastRow) {
  start();
  type("tsiah");
  // Combined display shows a row per reading as well, more rows than candidates.
  const auto cycled = global(ShortcutAction::CycleCandidateDisplayMode);
  const auto* table = find_emit<emits::ShowTable>(cycled);
  ASSERT_NE(table, nullptr);
  const std::size_t rows = table->table.candidates.size();
  // These two conditions give the test its meaning. If paging counted candidates instead of rows,
  // it would stop early, and that shows only when there are more rows than candidates and more
  // than one page.
  ASSERT_GT(rows, state_.candidates.candidates().size());
  ASSERT_GT(rows, selection::kPageSize);
  constexpr std::uint32_t kPageDown = 0xFF56;
  std::uint32_t cursor = 0;
  // Presses at least once more than there are pages. With 20 rows and pages of 9, for example, it
  // presses four times where two reach the last page, so paging beyond the end is covered too.
  for (std::size_t page = 0; page * selection::kPageSize < rows + selection::kPageSize; ++page) {
    const auto paged = press(kPageDown);
    // A reply without a table leaves the last known cursor in place.
    if (const auto* shown = find_emit<emits::ShowTable>(paged.emits)) cursor = shown->table.cursor;
    release(kPageDown);
  }
  // Compares page numbers and not rows, because paging may land on any row of the last page.
  EXPECT_EQ(cursor / selection::kPageSize, (rows - 1) / selection::kPageSize);
}

}  // namespace
}  // namespace hoana::linux_core::testing
