/*
 * Tests how engine state turns into table emits, without a runtime or key presses. offer() fills
 * the candidates and resets the selection, a test may then adjust state_, and present() returns
 * the emits of one present_table call. That call also updates state_.table_shown, so the result of
 * a later call depends on earlier ones. The cases cover row text, slot labels, layout, hiding, and
 * the picker taking the place of the candidates.
 */
#include "linux/core/table_presentation.h"

#include <gtest/gtest.h>

#include <memory>

#include "desktop/core/composing/clock.h"
#include "desktop/core/composing/manager.h"
#include "desktop/core/composing/next_word_port.h"

namespace hoana::linux_core::session {
namespace {

namespace emits = executor::emits;
using desktop_core::composing::manager::ComposingManager;
using desktop_core::engine::composing::ContinuousCandidate;
using executor::Emit;

const std::string kEat = "\xE9\xA3\x9F";     // 食
const std::string kTsiah = "tsia\xCC\x8Dh";  // tsia̍h
// One label per slot of a nine-entry page, in slot order.
const std::vector<std::string> kLetters = {"q", "w", "d", "f", "z", "x", "v", "y", ";"};

ContinuousCandidate candidate(std::string roman, std::optional<std::string> hanji) {
  ContinuousCandidate c;
  // Has to come before the moves below, since it reads both roman and hanji. Without hanji the
  // display text falls back to the romanization.
  c.display_text = hanji.value_or(roman);
  c.roman = std::move(roman);
  c.hanji = std::move(hanji);
  c.consumed_span_end = 5;
  c.syllable_count = 1;
  return c;
}

class TablePresentation : public ::testing::Test {
 protected:
  explicit TablePresentation()
      : manager_(std::make_shared<desktop_core::settings::StaticSettingsProvider>(document_),
                 std::make_unique<desktop_core::composing::EngineNextWord>(),
                 std::make_unique<desktop_core::composing::SystemClock>()) {}

  // The selection is rebuilt from the new size, which puts the cursor back at 0 and clears the
  // shift. Tests that need another cursor must set it after this call.
  void offer(std::vector<ContinuousCandidate> candidates) {
    state_.candidates.set(std::move(candidates), manager_);
    state_.selection =
        selection::LookupSelection::make(state_.candidates.size(), selection::kPageSize);
  }

  std::vector<Emit> present(InputMode mode = InputMode::TaiLo,
                            CandidateSlotKeySet set = CandidateSlotKeySet::Letters) {
    std::vector<Emit> emits;
    present_table(state_, document_, mode, set, emits);
    return emits;
  }

  // Declared before manager_ because members are initialised in this order and the manager's
  // settings provider is built from it.
  SettingsDocument document_;
  ComposingManager manager_;
  EngineState state_;
};

// Vertical is the fallback: a missing key, an unknown word, different letter case or a value that
// is not a string all count as vertical.
TEST_F(TablePresentation, OnlyHorizontalIsHorizontal) {
  struct Case {
    const char* name;
    std::optional<nlohmann::json> layout;
    bool vertical;
  };
  const Case cases[] = {
      {"missing", std::nullopt, true},    {"horizontal", "horizontal", false},
      {"vertical", "vertical", true},     {"expandable", "expandable", true},
      {"other case", "Horizontal", true}, {"not a string", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsDocument document;
    if (c.layout) document.set_raw("candidateLayout", *c.layout);
    EXPECT_EQ(is_vertical_layout(document), c.vertical);
  }
}

// A row reads hanji, a space, then romanization; without hanji it is the romanization alone, with
// no stray space.
TEST_F(TablePresentation, RowsJoinTheTwoTextsOfACell) {
  offer({candidate(kTsiah, kEat), candidate("tsiah", std::nullopt)});
  state_.selection.cursor = 1;
  const auto emits = present();
  ASSERT_EQ(emits.size(), 1u);
  const auto& table = std::get<emits::ShowTable>(emits[0]).table;
  EXPECT_EQ(table.candidates, (std::vector<std::string>{kEat + " " + kTsiah, "tsiah"}));
  EXPECT_EQ(table.labels, kLetters);
  EXPECT_EQ(table.cursor, 1u);
  EXPECT_EQ(table.page_size, 9u);
  EXPECT_TRUE(table.cursor_visible);
  EXPECT_TRUE(table.vertical);
  EXPECT_TRUE(state_.table_shown);
}

// With the shift the first row gets an empty label, because no slot key picks it: q moves to the
// second row and the ninth letter drops out. Phonetic mode uses digit labels even when the letter
// set is passed.
TEST_F(TablePresentation, LabelsFollowTheSlotKeysAndTheirShift) {
  offer({candidate("tsiah", std::nullopt), candidate(kTsiah, kEat)});
  struct Case {
    const char* name;
    InputMode mode;
    CandidateSlotKeySet set;
    bool shifted;
    std::vector<std::string> labels;
  };
  const std::vector<std::string> digits = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const Case cases[] = {
      {"letters", InputMode::TaiLo, CandidateSlotKeySet::Letters, false, kLetters},
      {"letters shifted",
       InputMode::Poj,
       CandidateSlotKeySet::Letters,
       true,
       {"", "q", "w", "d", "f", "z", "x", "v", "y"}},
      {"digits", InputMode::TaiLo, CandidateSlotKeySet::Digits, false, digits},
      {"phonetic symbols take digits", InputMode::Tps, CandidateSlotKeySet::Letters, false, digits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_.selection.first_slot_shifted = c.shifted;
    const auto emits = present(c.mode, c.set);
    ASSERT_EQ(emits.size(), 1u);
    EXPECT_EQ(std::get<emits::ShowTable>(emits[0]).table.labels, c.labels);
  }
  // Off the first page the shift no longer applies.
  state_.selection = selection::LookupSelection::make(12, 9);
  state_.selection.first_slot_shifted = true;
  // With nine per page, cursor 10 lies on the page starting at 9, so q labels the first row again
  // although the flag is still set.
  state_.selection.cursor = 10;
  EXPECT_EQ(std::get<emits::ShowTable>(present()[0]).table.labels, kLetters);
}

// Hiding depends on table_shown: with nothing shown there is nothing to emit, and after one hide
// the flag is off, so repeated calls stay silent.
TEST_F(TablePresentation, AShownTableIsHiddenOnce) {
  EXPECT_TRUE(present().empty());
  offer({candidate("tsiah", std::nullopt)});
  present();
  state_.candidates.clear();
  EXPECT_EQ(present(), std::vector<Emit>{emits::HideTable{}});
  EXPECT_FALSE(state_.table_shown);
  EXPECT_TRUE(present().empty());
}

// Candidates and a picker are both present, and the picker wins: rows and cursor come from it,
// while labels and layout follow the same rules as for candidates.
TEST_F(TablePresentation, AnOpenPickerShowsItsSymbols) {
  offer({candidate("tsiah", std::nullopt)});
  state_.symbol_picker = SymbolPicker::open({"\xEF\xBC\x8C", "\xE3\x80\x82"});
  state_.symbol_picker->selection.cursor = 1;
  document_.set_raw("candidateLayout", "horizontal");
  const auto emits = present();
  ASSERT_EQ(emits.size(), 1u);
  const auto& table = std::get<emits::ShowTable>(emits[0]).table;
  EXPECT_EQ(table.candidates, state_.symbol_picker->symbols);
  EXPECT_EQ(table.labels, kLetters);
  EXPECT_EQ(table.cursor, 1u);
  EXPECT_FALSE(table.vertical);
  EXPECT_TRUE(state_.table_shown);
}

}  // namespace
}  // namespace hoana::linux_core::session
