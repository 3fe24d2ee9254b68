/*
 * Starts an in-process Fcitx5 around the addon in a fresh temporary home, and counts the interface
 * updates the context asks for. The constructor sets the environment, writes the settings file,
 * starts the host and only then watches events, so updates during startup are not counted. The
 * destructor undoes this in reverse, though the environment variables stay set.
 */
#include "linux/fcitx5/tests/fcitx5_harness.h"

#include <fcitx/addonmanager.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fcitx::hoana::testing {
namespace {

std::filesystem::path make_home() {
  // mkdtemp replaces the six X's in place, so afterwards the pattern holds the real directory
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "sowlan-fcitx5-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The classes of this binary under the addon's name; the conf beside says StaticLibrary.
StaticAddonRegistry& static_addons() {
  // Static, so both outlive every harness that points to them.
  static EngineFactory factory;
  static StaticAddonRegistry registry{{"sowlan", &factory}};
  return registry;
}

}  // namespace

Harness::Harness(HarnessOptions options) : home_(make_home()) {
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
  setenv("SOWLAN_DATA_DIR", SOWLAN_BINARY_DIR, 1);

  // An empty text leaves the file absent, which is not the same as an empty file.
  if (!options.settings_file.empty()) {
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << options.settings_file;
  }

  const std::string tree = SOWLAN_FCITX5_TREE;
  HostOptions host;
  host.addon_dir = SOWLAN_FCITX5_ADDON_DIR;
  host.data_dirs = {SOWLAN_FCITX5_STATIC_DIR, tree + "/share/fcitx5"};
  if (options.factory != nullptr) {
    // The host gets a pointer to this member, which is declared before host_ and so outlives it.
    addons_.emplace("sowlan", options.factory);
    host.static_addons = &addons_;
  } else {
    host.static_addons = &static_addons();
  }
  host.capabilities = options.capabilities;
  host_ = std::make_unique<Host>(host);

  auto watch = [this](EventType type, auto count) {
    watchers_.push_back(instance().watchEvent(type, EventWatcherPhase::PreInputMethod, count));
  };
  watch(EventType::InputContextUpdatePreedit, [this](Event&) { ++counts_.preedit; });
  watch(EventType::InputContextUpdateUI, [this](Event& event) {
    const auto component = static_cast<InputContextUpdateUIEvent&>(event).component();
    if (component == UserInterfaceComponent::InputPanel) ++counts_.input_panel;
    if (component == UserInterfaceComponent::StatusArea) ++counts_.status_area;
  });
}

Harness::~Harness() {
  // The watchers capture this and hook into the instance, so they go first; the home is removed
  // once the host is gone.
  watchers_.clear();
  host_.reset();
  // With an error code remove_all reports failure without throwing a filesystem error, which would
  // end the program in a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

Engine& Harness::engine() {
  // The true loads the addon if it is not loaded yet; a failed load and an addon of another class
  // both end in the throw.
  auto* engine = dynamic_cast<Engine*>(instance().addonManager().addon("sowlan", true));
  if (engine == nullptr) throw std::runtime_error("sowlan did not load");
  return *engine;
}

void Harness::keys(const std::string& names) {
  std::istringstream in(names);
  // Whether each key was accepted is dropped; call key for that.
  for (std::string name; in >> name;) key(name);
}

}  // namespace fcitx::hoana::testing
