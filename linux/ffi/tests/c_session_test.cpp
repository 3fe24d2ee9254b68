#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop/core/engine/bridge.h"
#include "engine/log/log.h"
#include "engine/userdata/handle.h"
#include "engine/userdata/sqlite.h"
#include "linux/ffi/handles.h"
#include "linux/ffi/hoana.h"
#include "linux/ffi/tests/c_interface_checks.h"
#include "linux/ffi/tests/temp_home.h"

namespace hoana::linux_ffi {
namespace {

namespace fs = std::filesystem;

// A runtime as the addon builds it, from an environment of temp dirs, the build tree's shipped
// dictionaries and an English desktop.
class CInterfaceSession : public testing::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ::setenv("SOWLAN_DATA_DIR", SOWLAN_BINARY_DIR, 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
    runtime_ = hoana_runtime_new();
    ASSERT_NE(runtime_, nullptr);
  }
  void TearDown() override {
    hoana_runtime_free(runtime_);
    TempHomeTest::TearDown();
  }

  std::string settings_file() const {
    std::ifstream in(root_ / "config" / "sowlan" / "settings.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  HoanaRuntime* runtime_ = nullptr;
};

TEST_F(CInterfaceSession, TypingCommitsTheHighlightedCandidate) {
  EXPECT_EQ(c_check_typing_commits(runtime_), 0);
}

TEST_F(CInterfaceSession, EndSessionDropsTheCompositionWithoutCommit) {
  EXPECT_EQ(c_check_end_session(runtime_), 0);
}

TEST_F(CInterfaceSession, NavigateMovesTheCursorAndRefusesDirectionsFromFour) {
  EXPECT_EQ(c_check_navigate(runtime_), 0);
}

TEST_F(CInterfaceSession, MenuListsTheEightRowsWithTheirShortcuts) {
  EXPECT_EQ(c_check_menu(runtime_), 0);
}

TEST_F(CInterfaceSession, MenuActionsAndShortcutsChangeTheModeStrings) {
  log::ScopedCapture capture;
  EXPECT_EQ(c_check_menu_activate(runtime_), 0);
  EXPECT_EQ(capture.events("menu.unknown_row").size(), 4u);
  EXPECT_NE(settings_file().find("\"inputMode\": \"tps\""), std::string::npos) << settings_file();
}

TEST_F(CInterfaceSession, FreeingAComposingEngineReleasesTheCoordinator) {
  HoanaEngine* engine = hoana_engine_new(runtime_);
  for (const char c : std::string("tsiah")) hoana_reply_free(hoana_engine_key(engine, c, 0, 0));
  const auto token = engine->session.token();
  auto runtime = runtime_->runtime;
  {
    auto guard = runtime->desktop.coordinator_if_built()->lock();
    ASSERT_EQ(guard->owner(), token);
  }
  hoana_engine_free(engine);
  auto guard = runtime->desktop.coordinator_if_built()->lock();
  EXPECT_NE(guard->owner(), token);
}

// The Fcitx5 addon ends its runtime at logout: what the session taught must be in the files
// by then, though the stores write on their own threads.
TEST_F(CInterfaceSession, EndingTheRuntimeStoresWhatTheSessionTaught) {
  using namespace std::chrono_literals;
  auto& user_data = userdata::handle::UserDataHandle::instance();
  // The stores are the process's: opened again below this test's home by its first key.
  ASSERT_TRUE(user_data.close_for_tests(10s));
  HoanaEngine* engine = hoana_engine_new(runtime_);
  const auto type = [&](std::string_view keys) {
    for (const char c : keys) hoana_reply_free(hoana_engine_key(engine, c, 0, 0));
  };
  type("t");
  // Until the stores are open nothing is learned.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!(user_data.stores() && user_data.stores()->learned_phrases->is_ready()) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  const auto stores = user_data.stores();
  ASSERT_TRUE(stores && stores->learned_phrases->is_ready());
  const fs::path file = stores->learned_phrases->database().path();
  // 田 from the sentence's list, then 洋 from the rest's: the two picks teach 田洋.
  type("shan5iunn5wf");
  hoana_engine_free(engine);
  hoana_runtime_free(runtime_);
  runtime_ = nullptr;
  auto reader = userdata::sqlite::Connection::open(file, userdata::sqlite::OpenMode::ReadOnly);
  ASSERT_TRUE(reader.has_value());
  EXPECT_EQ(userdata::sqlite::query_integer(
                *reader, "SELECT COUNT(*) FROM learned_phrases WHERE hanzi = '田洋'")
                .value_or(-1),
            1);
}

std::string throwing_engine(std::string_view) { throw std::runtime_error("engine fault"); }

TEST_F(CInterfaceSession, AFaultInTheSessionIsANullReplyAndOneRecord) {
  HoanaEngine* engine = hoana_engine_new(runtime_);
  log::ScopedCapture capture;
  const auto previous = desktop_core::engine::bridge::set_entry(throwing_engine);
  HoanaReply* reply = hoana_engine_key(engine, 't', 0, 0);
  desktop_core::engine::bridge::set_entry(previous);
  EXPECT_EQ(reply, nullptr);
  const auto panics = capture.events("ffi.panic");
  ASSERT_EQ(panics.size(), 1u);
  EXPECT_EQ(panics[0].text(), "ffi.panic function=hoana_engine_key");
  // The context goes on typing.
  reply = hoana_engine_key(engine, 'a', 0, 0);
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(hoana_reply_handled(reply));
  hoana_reply_free(reply);
  hoana_engine_free(engine);
}

}  // namespace
}  // namespace hoana::linux_ffi
