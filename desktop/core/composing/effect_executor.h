// Where the composing manager passes the effects of an answer on to the front end.
#pragma once

#include "desktop/core/engine/transition.h"

namespace hoana::desktop_core::composing {

class ComposingEffectExecutor {
 public:
  virtual ~ComposingEffectExecutor() = default;
  virtual void execute(const engine::transition::Effect& effect) = 0;
};

}  // namespace hoana::desktop_core::composing
