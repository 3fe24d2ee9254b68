// Drops every effect: ending a session cancels its composition without showing anything.
#pragma once

#include "desktop/core/composing/effect_executor.h"

namespace hoana::linux_core::session {

class NullRecorder final : public desktop_core::composing::ComposingEffectExecutor {
 public:
  void execute(const desktop_core::engine::transition::Effect&) override {}
};

}  // namespace hoana::linux_core::session
