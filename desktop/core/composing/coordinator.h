// The process's one live composition and the input context that owns it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "desktop/core/composing/context_token.h"
#include "desktop/core/composing/manager.h"

namespace hoana::desktop_core::composing::coordinator {

using manager::ComposingManager;

inline constexpr std::string_view kTarget = "hoana_desktop_core::composing::coordinator";

// Every call runs under the runtime's mutex, held by the caller.
class ComposingSessionCoordinator {
 public:
  explicit ComposingSessionCoordinator(ComposingManager manager) : manager_(std::move(manager)) {}

  // No owner; the engine's next-word service and the system clock.
  static ComposingSessionCoordinator for_desktop(
      std::shared_ptr<settings::SettingsProvider> settings);

  // A new owner gets a fresh session; a claim by the owner changes nothing.
  ComposingManager& claim(ContextToken token);
  // Resets the session and clears the owner, only when `token` is the owner.
  void release(ContextToken token);

  std::optional<ContextToken> owner() const { return owner_; }

 private:
  std::optional<ContextToken> owner_;
  ComposingManager manager_;
};

}  // namespace hoana::desktop_core::composing::coordinator
