// The wall clock and the pauses of the settings file store, replaceable so that tests can pin
// a lock's age to the nanosecond and skip the waits.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace hoana::desktop_storage::settings_file {

struct StoreClock {
  std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
  };
};

}  // namespace hoana::desktop_storage::settings_file
