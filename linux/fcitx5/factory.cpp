// The entry Fcitx5 looks up by name when it loads the library, and the factory it returns.
#include "linux/fcitx5/contain.h"
#include "linux/fcitx5/engine.h"

namespace fcitx::hoana {

AddonInstance* EngineFactory::create(AddonManager* manager) {
  return contained<AddonInstance*>(nullptr, [manager] { return new Engine(manager->instance()); });
}

}  // namespace fcitx::hoana

extern "C" __attribute__((visibility("default"))) fcitx::AddonFactory*
fcitx_addon_factory_instance() {
  static fcitx::hoana::EngineFactory factory;
  return &factory;
}
