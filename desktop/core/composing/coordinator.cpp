/*
 * Lends the single composing manager to one input context at a time. The session starts over at
 * each change of owner, so no context continues another's composition.
 */
#include "desktop/core/composing/coordinator.h"

#include "engine/log/log.h"

namespace hoana::desktop_core::composing::coordinator {

ComposingSessionCoordinator ComposingSessionCoordinator::for_desktop(
    std::shared_ptr<settings::SettingsProvider> settings) {
  return ComposingSessionCoordinator(ComposingManager(
      std::move(settings), std::make_unique<EngineNextWord>(), std::make_unique<SystemClock>()));
}

ComposingManager& ComposingSessionCoordinator::claim(ContextToken token) {
  if (owner_ != token) {
    log::debug(kTarget, "context ownership changed", "token", token.debug());
    manager_.start_new_session();
    owner_ = token;
  }
  return manager_;
}

// A late release is ignored: after claim(7) and then claim(8), release(7) leaves the composition
// of 8 alone.
void ComposingSessionCoordinator::release(ContextToken token) {
  if (owner_ != token) return;
  log::debug(kTarget, "context ownership released", "token", token.debug());
  manager_.start_new_session();
  owner_.reset();
}

}  // namespace hoana::desktop_core::composing::coordinator
