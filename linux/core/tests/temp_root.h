// A fresh directory per test for user directories and settings files, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace hoana::linux_core::testing {

class TempRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("hoana-linux-core-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  // The user data's store threads may still be closing a journal in the directory: removing it
  // races with them, so retry for a while instead of failing the test in its teardown.
  void TearDown() override {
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
