// The addon in an in-process Fcitx5 (see linux/fcitx5/host.h), in temporary HOME and XDG
// directories, on the build tree's dictionaries.
#pragma once

#include <fcitx/inputpanel.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "linux/fcitx5/engine.h"
#include "linux/fcitx5/host.h"

namespace fcitx::hoana::testing {

struct HarnessOptions {
  CapabilityFlags capabilities{CapabilityFlag::NoFlag};
  // Written as the user's settings file before Fcitx5 starts, when not empty.
  std::string settings_file{};
  // Builds the addon in place of the usual factory, when set.
  AddonFactory* factory = nullptr;
};

// What the addon asked of the context since the counters were last cleared.
struct UpdateCounts {
  int preedit = 0;
  int input_panel = 0;
  int status_area = 0;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Host& host() { return *host_; }
  Instance& instance() { return host_->instance(); }
  InputContext& context() { return host_->context(); }
  InputPanel& panel() { return context().inputPanel(); }
  Engine& engine();
  State& state() { return *engine().state(context()); }
  const std::filesystem::path& home() const { return home_; }

  bool key(const std::string& name) { return host_->key(Key(name)); }
  // Names split at spaces: "t s i a h 8".
  void keys(const std::string& names);
  std::vector<std::string> takeCommits() { return host_->takeCommits(); }
  UpdateCounts takeCounts() { return std::exchange(counts_, {}); }
  std::filesystem::path settingsFile() const { return home_ / "config/sowlan/settings.json"; }

 private:
  std::filesystem::path home_;
  StaticAddonRegistry addons_;
  std::unique_ptr<Host> host_;
  UpdateCounts counts_;
  std::vector<std::unique_ptr<HandlerTableEntry<EventHandler>>> watchers_;
};

}  // namespace fcitx::hoana::testing
