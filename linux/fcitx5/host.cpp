#include "linux/fcitx5/host.h"

#include <fcitx-utils/testing.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <testfrontend_public.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace fcitx::hoana {
namespace {

StaticAddonRegistry& no_static_addons() {
  static StaticAddonRegistry none;
  return none;
}

}  // namespace

Host::Host(const HostOptions& options) {
  // Points only Fcitx5's own user directories away; ours follow HOME and XDG as set.
  setupTestingEnvironment(options.addon_dir, {options.addon_dir}, options.data_dirs);

  // Without the test UI, whose prints cost more than the key itself.
  std::array<char*, 3> argv{const_cast<char*>("sowlan-host"), const_cast<char*>("--disable=all"),
                            const_cast<char*>("--enable=testim,testfrontend,sowlan")};
  // Fcitx5 reads its arguments with getopt, whose position outlives an earlier Instance of
  // the same process; 0 starts it afresh.
  optind = 0;
  instance_ = std::make_unique<Instance>(static_cast<int>(argv.size()), argv.data());
  instance_->addonManager().registerDefaultLoader(
      options.static_addons != nullptr ? options.static_addons : &no_static_addons());
  instance_->initialize();

  // First in the group: a new context types on sowlan without being switched on.
  InputMethodGroup group = instance_->inputMethodManager().currentGroup();
  group.inputMethodList().clear();
  group.inputMethodList().push_back(InputMethodGroupItem("sowlan"));
  group.inputMethodList().push_back(InputMethodGroupItem("keyboard-us"));
  group.setDefaultInputMethod("");
  instance_->inputMethodManager().setGroup(std::move(group));

  commitWatcher_ = instance_->watchEvent(
      EventType::InputContextCommitString, EventWatcherPhase::PreInputMethod,
      [this](Event& event) { commits_.push_back(static_cast<CommitStringEvent&>(event).text()); });

  AddonInstance* frontend = instance_->addonManager().addon("testfrontend");
  if (frontend == nullptr) throw std::runtime_error("the test frontend did not load");
  const ICUUID uuid = frontend->call<ITestFrontend::createInputContext>("sowlan-host");
  context_ = instance_->inputContextManager().findByUUID(uuid);
  if (context_ == nullptr) throw std::runtime_error("the test frontend made no input context");
  context_->setCapabilityFlags(options.capabilities);
  // Keys reach only a focused context.
  context_->focusIn();
}

Host::~Host() {
  commitWatcher_.reset();
  instance_.reset();
}

bool Host::key(const Key& key) {
  KeyEvent press(context_, key, false);
  const bool accepted = context_->keyEvent(press);
  KeyEvent release(context_, key, true);
  context_->keyEvent(release);
  return accepted;
}

std::vector<std::string> Host::takeCommits() { return std::exchange(commits_, {}); }

}  // namespace fcitx::hoana
