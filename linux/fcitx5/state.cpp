/*
 * Passes one input context's keys, panel actions and session end to its session handle, and hands
 * the reply that comes back to replay, which frees it. The handle is made once in the constructor
 * and freed in the destructor; while it is null, each call returns before reaching the session.
 */
#include "linux/fcitx5/state.h"

#include <fcitx-utils/capabilityflags.h>

#include "linux/fcitx5/candidates.h"
#include "linux/fcitx5/engine.h"
#include "linux/ffi/hoana.h"

namespace fcitx::hoana {
namespace {

// The C interface's bit for a client that reports and deletes the text around the cursor.
constexpr std::uint32_t kSurroundingTextBit = 1u << 5;

}  // namespace

State::State(Engine* engine, InputContext* inputContext)
    : engine_(engine),
      inputContext_(inputContext),
      handle_(hoana_engine_new(engine->runtime())),
      candidates_(std::make_shared<CandidateStore>()) {}

State::~State() { hoana_engine_free(handle_); }

void State::syncFieldFlags() {
  if (handle_ == nullptr) return;
  const CapabilityFlags flags = inputContext_->capabilityFlags();
  // Other bits are sent as 0, so support the client has dropped is cleared at the next key.
  hoana_engine_set_capabilities(
      handle_, flags.test(CapabilityFlag::SurroundingText) ? kSurroundingTextBit : 0);
  hoana_engine_set_password_field(handle_, flags.test(CapabilityFlag::Password));
}

std::uint32_t raw_state(const KeyEvent& event) {
  // The release bit comes from the event alone: any bit 30 in the raw states is cleared first.
  // Releasing a key with Shift (1) held gives 0x40000001, pressing it gives 1.
  const std::uint32_t states = event.rawKey().states().toInteger() & ~kReleaseState;
  return event.isRelease() ? states | kReleaseState : states;
}

void State::keyEvent(KeyEvent& event) {
  if (handle_ == nullptr) return;
  syncFieldFlags();
  const Key key = event.rawKey();
  HoanaReply* reply = hoana_engine_key(handle_, static_cast<std::uint32_t>(key.sym()),
                                       static_cast<std::uint32_t>(key.code()), raw_state(event));
  if (reply == nullptr) return;
  // Must be read before replay, which may free the reply.
  const bool handled = hoana_reply_handled(reply);
  replay(reply);
  if (handled) event.filterAndAccept();
}

void State::endSession() {
  if (handle_ != nullptr) replay(hoana_engine_end_session(handle_));
}

void State::navigate(std::uint32_t direction) {
  if (handle_ != nullptr) replay(hoana_engine_navigate(handle_, direction));
}

void State::click(std::uint32_t index) {
  if (handle_ != nullptr) replay(hoana_engine_click(handle_, index));
}

void State::menuActivate(const std::string& id) {
  if (handle_ != nullptr) replay(hoana_engine_menu_activate(handle_, id.c_str()));
}

}  // namespace fcitx::hoana
