// An in-process Fcitx5 for the addon's tests and tools: the test frontend, the test input
// method and the addon, with one focused input context that types on sowlan.
#pragma once

#include <fcitx-utils/capabilityflags.h>
#include <fcitx-utils/handlertable.h>
#include <fcitx-utils/key.h>
#include <fcitx/addonloader.h>
#include <fcitx/inputcontext.h>
#include <fcitx/instance.h>

#include <memory>
#include <string>
#include <vector>

namespace fcitx::hoana {

struct HostOptions {
  // Where the shared libraries of the addons are, and where their .conf files are; the first
  // data directory wins for a file two of them hold.
  std::string addon_dir;
  std::vector<std::string> data_dirs;
  // Addons linked into the program, by name; their confs say Type=StaticLibrary.
  StaticAddonRegistry* static_addons = nullptr;
  CapabilityFlags capabilities{CapabilityFlag::NoFlag};
};

class Host {
 public:
  // HOME, the XDG directories and SOWLAN_DATA_DIR are read from the environment as they are
  // when this runs: set them before.
  explicit Host(const HostOptions& options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Instance& instance() { return *instance_; }
  InputContext& context() { return *context_; }

  // A press, then a release, through InputContext::keyEvent; true when the press was accepted.
  bool key(const Key& key);
  // Everything committed to the context since the last call.
  std::vector<std::string> takeCommits();

 private:
  std::unique_ptr<Instance> instance_;
  InputContext* context_ = nullptr;
  std::vector<std::string> commits_;
  std::unique_ptr<HandlerTableEntry<EventHandler>> commitWatcher_;
};

}  // namespace fcitx::hoana
