// A fresh directory per test for user directories and settings files, removed afterwards, and
// the process-wide engines as a new process has them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/dispatch/tests/fresh_engines.h"

namespace hoana::linux_core::testing {

class TempRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::hoana::dispatch::testing::reset_process_engines());
    root_ = std::filesystem::temp_directory_path() /
            ("hoana-linux-core-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  // The user data's store threads may still be closing a journal in the directory: removing it
  // races with them, so retry for a while instead of failing the test in its teardown.
  void TearDown() override {
    // Closes the user data this test opened in the directory.
    EXPECT_TRUE(::hoana::dispatch::testing::reset_process_engines());
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::remove_all(root_, error);
      if (!error && !std::filesystem::exists(root_, error)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::filesystem::path root_;
};

}  // namespace hoana::linux_core::testing
