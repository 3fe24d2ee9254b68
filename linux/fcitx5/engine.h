// The Fcitx5 input-method engine: one per process, holding the runtime, the per-context states,
// the status-area menu actions and the configuration entry.
#pragma once

#include <fcitx/action.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontextproperty.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/instance.h>

#include <memory>
#include <string>
#include <vector>

#include "linux/fcitx5/settings_config.h"
#include "linux/fcitx5/state.h"

struct HoanaRuntime;

namespace fcitx::hoana {

inline constexpr char kStateName[] = "sowlanState";
inline constexpr char kMenuActionPrefix[] = "sowlan-menu-";

struct MenuAction {
  // Empty for separators.
  std::string id;
  std::unique_ptr<SimpleAction> action;
};

class Engine final : public InputMethodEngineV3 {
 public:
  explicit Engine(Instance* instance);
  // Takes the runtime, which may be null: keys then pass and the rest does nothing.
  Engine(Instance* instance, HoanaRuntime* runtime);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const Configuration* getConfig() const override;
  void setSubConfig(const std::string& path, const RawConfig& config) override;
  void keyEvent(const InputMethodEntry& entry, KeyEvent& keyEvent) override;
  void activate(const InputMethodEntry& entry, InputContextEvent& event) override;
  void deactivate(const InputMethodEntry& entry, InputContextEvent& event) override;
  void reset(const InputMethodEntry& entry, InputContextEvent& event) override;
  std::string subMode(const InputMethodEntry& entry, InputContext& inputContext) override;
  std::string subModeIconImpl(const InputMethodEntry& entry, InputContext& inputContext) override;
  std::string subModeLabelImpl(const InputMethodEntry& entry, InputContext& inputContext) override;

  Instance* instance() const { return instance_; }
  // Null when it could not be built: keys then pass and the rest does nothing.
  HoanaRuntime* runtime() const { return runtime_; }
  State* state(InputContext& inputContext) { return inputContext.propertyFor(&factory_); }
  const std::vector<MenuAction>& menuActions() const { return menuActions_; }

 private:
  void buildMenu();
  void refreshMenu(InputContext& inputContext);
  void resetContext(InputContext& inputContext);

  Instance* instance_;
  HoanaRuntime* runtime_ = nullptr;
  LambdaInputContextPropertyFactory<State> factory_;
  std::vector<MenuAction> menuActions_;
  std::unique_ptr<SettingsConfig> config_;
};

class EngineFactory final : public AddonFactory {
 public:
  // Null when the engine cannot be built, so that Fcitx5 reports a failed load and goes on.
  AddonInstance* create(AddonManager* manager) override;
};

}  // namespace fcitx::hoana

extern "C" fcitx::AddonFactory* fcitx_addon_factory_instance();
