// A temporary HOME and XDG dirs for the C interface's tests: the runtime creates the user's
// folders below them.
#pragma once

#include <cstdlib>

#include "linux/core/tests/temp_root.h"

namespace hoana::linux_ffi::testing {

class TempHomeTest : public linux_core::testing::TempRootTest {
 protected:
  void SetUp() override {
    TempRootTest::SetUp();
    ::setenv("HOME", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }
};

}  // namespace hoana::linux_ffi::testing
