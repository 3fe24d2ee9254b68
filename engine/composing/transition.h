// The composing state machine: one intent applied to the composition, answered with the new
// preedit and the ordered effects the desktop core carries out.
#pragma once

#include "engine/composing/engine.h"
#include "engine/composing/intent.h"
#include "engine/composing/steps.h"

namespace hoana::engine {
class AppConfig;
}

namespace hoana::composing::transition {

// Any intent; FetchAtPos changes nothing here and answers the preedit.
Outcome apply(api::Engine& engine, const api::Intent& intent, const engine::AppConfig& config,
              ConversionFrequency* frequency);

}  // namespace hoana::composing::transition
