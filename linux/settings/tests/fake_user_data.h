// A stand-in for the engine's user-data service behind the bridge: learning records in memory,
// writes that can be held until the test lets them go, and an engine that answers nothing.
// Every other request counts as a write and gets an empty answer. Safe to call from the jobs'
// worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/core/engine/bridge.h"
#include "protos/userdata.pb.h"

namespace hoana::linux_settings::testing {

class FakeUserData {
 public:
  FakeUserData();
  ~FakeUserData();
  FakeUserData(const FakeUserData&) = delete;
  FakeUserData& operator=(const FakeUserData&) = delete;

  void set_records(std::vector<hoana::engine::LearningRecord> records);
  std::vector<hoana::engine::LearningRecord> records() const;
  // While held, write requests wait; `release` lets the waiting ones and later ones through.
  void hold_writes();
  void release_writes();
  // Requests answered by nothing at all, as a broken engine would.
  void answer_nothing(bool silent);
  // How many list requests and other requests (writes) arrived so far.
  int lists() const;
  int writes() const;

 private:
  desktop_core::engine::bridge::Entry previous_;
};

}  // namespace hoana::linux_settings::testing
