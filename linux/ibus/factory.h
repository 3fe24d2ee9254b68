// The factory object: the daemon asks it for one engine object per input context.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "linux/ibus/engine.h"
#include "linux/ibus/key_lane.h"
#include "linux/ibus/session_runtime.h"

namespace hoana::linux_ibus::factory {

class Factory {
 public:
  // The engines it makes compose on `runtime` and take `key_road`. With `lane`, their keys may
  // be answered on GDBus's worker thread.
  Factory(std::shared_ptr<engine::SessionRuntime> runtime, engine::KeyRoad key_road,
          std::shared_ptr<key_lane::KeyLane> lane = nullptr)
      : runtime_(std::move(runtime)), key_road_(key_road), lane_(std::move(lane)) {}

  // CreateEngine: serves a new engine and its service at a fresh path on `connection` and gives
  // the path, or the text of the failure.
  std::expected<std::string, std::string> create_engine(GDBusConnection* connection,
                                                        std::string_view name);

  const std::shared_ptr<engine::SessionRuntime>& runtime() const { return runtime_; }

 private:
  std::shared_ptr<engine::SessionRuntime> runtime_;
  engine::KeyRoad key_road_;
  std::shared_ptr<key_lane::KeyLane> lane_;
  // Engines made so far; numbers are never used twice, also after a failed registration.
  std::atomic<std::uint64_t> next_engine_{0};
};

// Serves `factory` at the factory path on `connection` (with Properties and Introspectable);
// the refusal's text when GDBus declines.
std::expected<void, std::string> register_factory(GDBusConnection* connection,
                                                  std::shared_ptr<Factory> factory);

}  // namespace hoana::linux_ibus::factory
