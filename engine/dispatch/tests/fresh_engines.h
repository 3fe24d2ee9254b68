// The process-wide engines put back as a new process has them: no dictionary installed, no
// composition or next-word context, user data not open. Tests that run many sessions in one
// process call it between them, so that none sees another's dictionaries or learning.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <expected>

#include "engine/composing/handle.h"
#include "engine/lexicon/handle.h"
#include "engine/nextword/handle.h"
#include "engine/userdata/handle.h"

namespace hoana::dispatch::testing {

// False when the user data's writes did not drain in time.
[[nodiscard]] inline bool reset_process_engines() {
  const bool drained =
      userdata::handle::UserDataHandle::instance().close_for_tests(std::chrono::seconds(10));
  lexicon::handle::STATE().clear_for_tests();
  auto& composition = composing::handle::EngineHandle::instance();
  composition.mutate(composition.generation(), [](composing::api::Engine& engine) {
    engine = composing::api::Engine();
    return composing::transition::Outcome{};
  });
  // Generation 0, as the handle starts.
  (void)nextword::handle::EngineHandle::instance().run(
      0,
      [](nextword::api::Engine& engine)
          -> std::expected<nextword::api::Answer, nextword::api::NextWordError> {
        engine = nextword::api::Engine();
        return nextword::api::Answer{};
      });
  return drained;
}

// For a binary whose every test starts as in a new process; suites that set up engines once
// for all their tests cannot share such a binary.
class FreshEnginesForEveryTest : public ::testing::EmptyTestEventListener {
 public:
  // Appends one to the binary's listeners; call during static initialisation.
  static bool install() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnginesForEveryTest);
    return true;
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    EXPECT_TRUE(reset_process_engines()) << "the last test's user data did not drain";
  }
  void OnTestEnd(const ::testing::TestInfo&) override { (void)reset_process_engines(); }
};

}  // namespace hoana::dispatch::testing
