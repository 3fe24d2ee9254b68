/*
 * Runs the C checks under GoogleTest and adds what they cannot do from C. It builds replies from
 * effects through make_reply, then reads them back through the C accessors, and it captures log
 * events to compare their text. A check returns 0 or the line that failed, so comparing with 0
 * prints that line of the C source. The last test makes guarded calls throw and expects the
 * fallback value and one record for each.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "engine/log/log.h"
#include "linux/ffi/guard.h"
#include "linux/ffi/handles.h"
#include "linux/ffi/hoana.h"
#include "linux/ffi/tests/c_interface_checks.h"
#include "linux/ffi/tests/temp_home.h"
#include "linux/platform/launcher.h"

namespace hoana::linux_ffi {
namespace {

namespace fs = std::filesystem;
namespace emits = linux_core::executor::emits;

class CInterface : public testing::TempHomeTest {};

TEST_F(CInterface, NullHandlesGiveTheEmptyAnswers) { EXPECT_EQ(c_check_null_handles(), 0); }

TEST_F(CInterface, VersionIsOneStaticText) { EXPECT_EQ(c_check_version(), 0); }

TEST_F(CInterface, EnginesOutliveTheirRuntimeAndTakeConsecutiveTokens) {
  // Must exist before the check runs, since the events it looks for are logged during the check.
  log::ScopedCapture capture;
  EXPECT_EQ(c_check_engines_outlive_their_runtime(), 0);
  // An ASSERT, because the next line indexes the first event.
  ASSERT_EQ(capture.events("ffi.runtime_new").size(), 1u);
  EXPECT_EQ(capture.events("ffi.runtime_new")[0].text(), "ffi.runtime_new version=3.8.0");
  const auto made = capture.events("ffi.engine_new");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].level, log::Level::Debug);
  EXPECT_EQ(made[0].target, "hoana_linux_ffi");
  // The tokens follow the order of the two hoana_engine_new calls in the check, counting from 1.
  EXPECT_EQ(made[0].text(), "ffi.engine_new token=ContextToken(1)");
  EXPECT_EQ(made[1].text(), "ffi.engine_new token=ContextToken(2)");
}

TEST_F(CInterface, ReplyCarriesEveryEffectInOrderWithTextsCutAtNul) {
  linux_core::executor::LookupTableContent table;
  // The length is given because a plain literal would end at the NUL. 飯 is three bytes in UTF-8,
  // and with the NUL and the x that makes five.
  table.candidates = {"食", std::string("飯\0x", 5)};
  table.labels = {"1", "2"};
  table.cursor = 1;
  table.page_size = 9;
  table.cursor_visible = true;
  // The values here are the ones c_check_reply_items expects, so the two must be changed together.
  HoanaReply* reply =
      make_reply({emits::Preedit{std::string("ab\0cd", 5), 1}, emits::DeleteSurrounding{-2, 2},
                  emits::ShowTable{table}, emits::HideTable{}},
                 false);
  EXPECT_EQ(c_check_reply_items(reply), 0);
  hoana_reply_free(reply);
}

TEST_F(CInterface, EveryEffectKindKeepsItsNumber) {
  // One effect of each kind, listed in the order of their numbers.
  HoanaReply* reply = make_reply(
      {emits::Preedit{}, emits::HidePreedit{}, emits::Commit{"x"}, emits::DeleteSurrounding{},
       emits::ShowTable{}, emits::HideTable{}, emits::StatusChanged{}, emits::ShowModeInfo{}},
      true);
  ASSERT_EQ(hoana_reply_count(reply), 8u);
  // Item 0 must have kind 1, item 7 kind 8. A failure means the variant's order moved and the
  // numbers C callers know moved with it.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(hoana_reply_kind(reply, i), i + 1);
  EXPECT_STREQ(hoana_reply_text(reply, 2), "x");
  EXPECT_TRUE(hoana_reply_handled(reply));
  hoana_reply_free(reply);
}

TEST_F(CInterface, GuardRecordsThePanicAndAnswersTheFallback) {
  log::ScopedCapture capture;
  EXPECT_EQ(guarded<HoanaReply*>("hoana_engine_key", nullptr,
                                 []() -> HoanaReply* { throw std::bad_alloc(); }),
            nullptr);
  // A real entry: the launch itself throws.
  linux_platform::launcher::replace_spawn(
      [](const linux_platform::launcher::Command&) -> std::expected<pid_t, int> { throw 7; });
  EXPECT_FALSE(hoana_open_settings());
  // Takes the throwing function out again, so that later launches in this process do not meet it.
  linux_platform::launcher::replace_spawn(nullptr);
  const auto panics = capture.events("ffi.panic");
  ASSERT_EQ(panics.size(), 2u);
  EXPECT_EQ(panics[0].level, log::Level::Error);
  EXPECT_EQ(panics[0].text(), "ffi.panic function=hoana_engine_key");
  EXPECT_EQ(panics[1].text(), "ffi.panic function=hoana_open_settings");
}

}  // namespace
}  // namespace hoana::linux_ffi
