/*
 * Runs already resolved key intents through run_key on a real runtime in temporary directories,
 * and checks the emits, the engine state and who owns the composition. A test calls start first,
 * then key or type, which lock the coordinator for one key at a time and act as context 1 unless
 * told otherwise. The click tests fill the state by hand and go through click_from_panel instead.
 */
#include "linux/core/run_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/settings/setting_keys.h"
#include "engine/log/log.h"
#include "linux/core/runtime.h"
#include "linux/core/table_presentation.h"
#include "linux/core/tests/temp_root.h"

namespace hoana::linux_core::session {
namespace {

namespace fs = std::filesystem;
namespace emits = executor::emits;
using desktop_core::keys::intent::CandidateSlotKeySet;
using desktop_core::keys::navigation::CandidateNavigation;
using desktop_core::settings::choices::InputMode;
using desktop_core::settings::document::SettingsDocument;
using executor::Emit;
using executor::KeyReply;
using Kind = ComposingKeyIntent::Kind;

const std::string kMeal = "\xE9\xA3\x9F\xE9\xA3\xAF";  // 食飯

// A runtime over temp user directories and the build tree's shipped dictionaries (or none).
class RunKeyTest : public testing::TempRootTest {
 protected:
  // The settings file is written before the runtime is built, and only when the settings differ
  // from the defaults, so most tests run with no file at all. The final check stops a test from
  // going on with dictionaries unexpectedly missing or present.
  void start(bool with_dictionaries = true, const SettingsDocument& settings = {}) {
    const linux_platform::paths::UserDirectories user{root_ / "config", root_ / "data"};
    if (settings != SettingsDocument()) {
      fs::create_directories(user.config);
      std::ofstream(user.config / "settings.json") << settings.to_json();
    }
    runtime_ = runtime::Runtime::from_directories(
        user, with_dictionaries ? fs::path(SOWLAN_BINARY_DIR) / "dictionaries"
                                : root_ / "no-dictionaries");
    ASSERT_EQ(runtime_->desktop.prepare_for_first_key().lexicon.has_value(), with_dictionaries);
  }

  // Holds the document and the coordinator lock for the whole call, because run_key is given
  // references to both. The key event is left empty since the intent is already decided. A test
  // with a second context must pass that context's own state along with its token.
  KeyReply key(ComposingKeyIntent intent, ContextToken token = ContextToken{1},
               EngineState* state = nullptr) {
    const auto document = runtime_->desktop.settings()->current();
    auto guard = runtime_->desktop.lock_coordinator();
    return run_key(*guard,
                   {token, state ? *state : state_, *document,
                    document->choice(desktop_core::settings::document::kInputMode),
                    CandidateSlotKeySet::Letters},
                   KeyEventSnapshot{}, intent);
  }

  // Sends one intent per byte, so it suits ASCII input only. Just the last reply is returned, and
  // the emits of earlier keys are dropped.
  KeyReply type(std::string_view letters, ContextToken token = ContextToken{1},
                EngineState* state = nullptr) {
    KeyReply last;
    for (char c : letters) last = key(ComposingKeyIntent::input(std::string(1, c)), token, state);
    return last;
  }

  // The pointer leads into the reply, so the reply must be kept in a variable for as long as the
  // table is used. Null means that the reply shows no table.
  static const executor::LookupTableContent* table_in(const KeyReply& reply) {
    for (const Emit& emit : reply.emits) {
      if (const auto* show = std::get_if<emits::ShowTable>(&emit)) return &show->table;
    }
    return nullptr;
  }

  std::shared_ptr<runtime::Runtime> runtime_;
  EngineState state_;
};

TEST_F(RunKeyTest, TypingAndSpaceCommitTheHighlightedWord) {
  start();
  const KeyReply typed = type("tsiah8png7");
  EXPECT_TRUE(typed.handled);
  ASSERT_FALSE(typed.emits.empty());
  EXPECT_TRUE(std::holds_alternative<emits::Preedit>(typed.emits.front()));
  const auto* table = table_in(typed);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->labels.size(), 9u);
  EXPECT_EQ(table->cursor, 0u);
  ASSERT_FALSE(table->candidates.empty());
  // Only the start is compared, because a row's text may go on after the word itself.
  EXPECT_TRUE(table->candidates[0].starts_with(kMeal)) << table->candidates[0];

  const KeyReply space = key(ComposingKeyIntent(Kind::CommitHighlightedCandidate));
  EXPECT_TRUE(space.handled);
  // The order matters to the client: the preedit is hidden before the text goes in, and the table
  // is closed last.
  const std::vector<Emit> expected = {emits::HidePreedit{}, emits::Commit{kMeal},
                                      emits::HideTable{}};
  EXPECT_EQ(space.emits, expected);
  EXPECT_FALSE(state_.table_shown);
  EXPECT_EQ(state_.selection, selection::LookupSelection{});
  EXPECT_FALSE(is_composing(*runtime_, ContextToken{1}));
}

TEST_F(RunKeyTest, HighlightedCandidateOfAnEmptySelectionCommitsNothing) {
  start();
  // Nothing has been typed, so there is no highlight to commit. The key is still consumed, though
  // it has no effect.
  const KeyReply reply = key(ComposingKeyIntent(Kind::CommitHighlightedCandidate));
  EXPECT_TRUE(reply.handled);
  EXPECT_TRUE(reply.emits.empty());
}

TEST_F(RunKeyTest, CommitThenPassThroughCommitsAndLeavesTheKey) {
  start();
  type("tsiah");
  ASSERT_TRUE(is_composing(*runtime_, ContextToken{1}));
  const KeyReply reply = key(ComposingKeyIntent(Kind::CommitThenPassThrough));
  // Not handled means that the application receives the key too, after the composed text has been
  // committed.
  EXPECT_FALSE(reply.handled);
  ASSERT_GE(reply.emits.size(), 2u);
  EXPECT_EQ(reply.emits[0], Emit(emits::HidePreedit{}));
  EXPECT_EQ(reply.emits[1], Emit(emits::Commit{"tsiah"}));
  EXPECT_FALSE(state_.table_shown);
  EXPECT_FALSE(is_composing(*runtime_, ContextToken{1}));
}

TEST_F(RunKeyTest, OneClaimRecordPerChangeOfOwner) {
  start();
  EngineState other;
  log::ScopedCapture capture;
  // Five keys give three records. "ts" claims once for context 1, "a" takes over for context 2,
  // "b" adds nothing as the owner is unchanged, and "i" takes the composition back.
  type("ts");
  type("a", ContextToken{2}, &other);
  type("b", ContextToken{2}, &other);
  type("i");
  const auto claims = capture.events("key.claim");
  ASSERT_EQ(claims.size(), 3u);
  EXPECT_EQ(claims[0].text(), "key.claim token=ContextToken(1) previous=None");
  EXPECT_EQ(claims[1].text(), "key.claim token=ContextToken(2) previous=ContextToken(1)");
  EXPECT_EQ(claims[2].text(), "key.claim token=ContextToken(1) previous=ContextToken(2)");
  // The new owner started afresh: only "i" is composed for context 1.
  EXPECT_TRUE(is_composing(*runtime_, ContextToken{1}));
  EXPECT_FALSE(is_composing(*runtime_, ContextToken{2}));
}

TEST_F(RunKeyTest, IsComposingDoesNotWaitForABusyCoordinator) {
  start();
  type("tsiah");
  ASSERT_TRUE(is_composing(*runtime_, ContextToken{1}));
  std::promise<void> locked, done;
  // The thread keeps the coordinator locked until told to let go. The main thread waits for the
  // first promise, so the lock is certain to be held when is_composing is asked.
  std::thread holder([&] {
    auto guard = runtime_->desktop.lock_coordinator();
    locked.set_value();
    done.get_future().wait();
  });
  locked.get_future().wait();
  // A busy coordinator is answered with false rather than a wait, so false does not prove that
  // nothing is composed. Once the lock is free, the same question gives true again.
  EXPECT_FALSE(is_composing(*runtime_, ContextToken{1}));
  done.set_value();
  holder.join();
  EXPECT_TRUE(is_composing(*runtime_, ContextToken{1}));
}

TEST_F(RunKeyTest, CombinedDisplayCountsEveryRowShown) {
  SettingsDocument settings;
  settings.set_raw("candidateDisplayMode", "combined");
  start(true, settings);
  const KeyReply typed = type("tsiah8png7");
  const auto* table = table_in(typed);
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->candidates.size(), state_.candidates.candidates().size());
  EXPECT_EQ(state_.selection.count, table->candidates.size());
  // The last row is reachable by paging and stepping.
  KeyReply moved;
  // Takes one step more than is needed to get from row 0 to the last row. The extra step must stay
  // on the last row and still send a table, since the reply checked below is the final one.
  for (std::size_t i = 0; i < table->candidates.size(); ++i) {
    moved = key(ComposingKeyIntent::navigate(CandidateNavigation::NextCandidate));
  }
  const auto* after = table_in(moved);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->cursor, table->candidates.size() - 1);
}

TEST_F(RunKeyTest, WithoutDictionariesSpaceCommitsTheRomanisation) {
  start(false);
  const KeyReply typed = type("tsiah8");
  EXPECT_EQ(table_in(typed), nullptr);
  ASSERT_FALSE(typed.emits.empty());
  const auto* preedit = std::get_if<emits::Preedit>(&typed.emits.back());
  ASSERT_NE(preedit, nullptr);
  EXPECT_EQ(preedit->text, "tsia\xCC\x8Dh");
  const KeyReply space = key(ComposingKeyIntent(Kind::Commit));
  // There is no HideTable here, because without dictionaries no table was shown that would need
  // closing.
  const std::vector<Emit> expected = {emits::HidePreedit{}, emits::Commit{"tsia\xCC\x8Dh"}};
  EXPECT_EQ(space.emits, expected);
}

std::string silent_engine(std::string_view) { return {}; }

TEST_F(RunKeyTest, AnEngineThatDoesNotAnswerChangesNothing) {
  start();
  // The engine entry is shared by the whole process, so the previous one is put back before the
  // results are checked.
  const auto previous = desktop_core::engine::bridge::set_entry(silent_engine);
  const KeyReply typed = type("tsiah");
  const KeyReply committed = key(ComposingKeyIntent(Kind::Commit));
  desktop_core::engine::bridge::set_entry(previous);
  EXPECT_TRUE(typed.handled);
  EXPECT_TRUE(typed.emits.empty());
  EXPECT_TRUE(committed.emits.empty());
  EXPECT_FALSE(is_composing(*runtime_, ContextToken{1}));
}

using TablePresentationClick = RunKeyTest;

TEST_F(TablePresentationClick, AClickMovesTheHighlightWithinThePage) {
  start(false);
  {
    // The lock is needed for the claim that is stored with the candidates, and the block releases
    // it before the clicks.
    auto guard = runtime_->desktop.lock_coordinator();
    std::vector<desktop_core::engine::composing::ContinuousCandidate> twelve(12);
    for (std::size_t i = 0; i < twelve.size(); ++i) twelve[i].roman = "r" + std::to_string(i);
    state_.candidates.set(std::move(twelve), guard->claim(ContextToken{1}));
  }
  state_.selection = selection::LookupSelection::make(12, 9);
  // Row 10 is on the second page, which holds rows 9 to 11. A click on its row 2 therefore goes to
  // 9 + 2 = 11, while row 3 would be 12, past the end, and row 9 is beyond a page of nine.
  state_.selection.cursor = 10;
  const auto moved = click_from_panel(*runtime_, state_, 2);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(std::get<emits::ShowTable>(moved[0]).table.cursor, 11u);
  EXPECT_EQ(state_.selection.cursor, 11u);
  EXPECT_TRUE(click_from_panel(*runtime_, state_, 3).empty());
  EXPECT_TRUE(click_from_panel(*runtime_, state_, 9).empty());
  EXPECT_EQ(state_.selection.cursor, 11u);
  // While the guide is shown, even a click on a valid row is ignored.
  state_.guide_shown = true;
  EXPECT_TRUE(click_from_panel(*runtime_, state_, 0).empty());
}

TEST_F(TablePresentationClick, AClickInAnOpenPickerMovesItsHighlight) {
  start(false);
  state_.symbol_picker = SymbolPicker::open({"a", "b", "c"});
  const auto moved = click_from_panel(*runtime_, state_, 2);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(std::get<emits::ShowTable>(moved[0]).table.cursor, 2u);
  // The picker keeps a highlight of its own, so the candidate selection must not move with it.
  EXPECT_EQ(state_.selection.cursor, 0u);
}

}  // namespace
}  // namespace hoana::linux_core::session
