/*
 * Gives each thread one slot that marks the dictionary set it is reading.
 */
#include "engine/composing/lexicon_read.h"

namespace hoana::composing::lexicon_read::detail {

const lexicon::handle::EngineState*& held_state() {
  thread_local const lexicon::handle::EngineState* held = nullptr;
  return held;
}

}  // namespace hoana::composing::lexicon_read::detail
