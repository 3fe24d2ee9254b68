// One input context's session on the process's runtime: its state, its token, and every
// operation a front end asks of it. Each front end keeps one per input context and forwards to
// it one to one, so both take the same road into the engine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/core/composing/context_token.h"
#include "desktop/core/keys/navigation.h"
#include "linux/core/chrome.h"
#include "linux/core/emit.h"
#include "linux/core/engine_state.h"

namespace hoana::linux_core::runtime {
class Runtime;
}

namespace hoana::linux_core::session {

class ContextSession {
 public:
  // `runtime` outlives the session; `token` names the context on it.
  ContextSession(runtime::Runtime& runtime,
                 desktop_core::composing::coordinator::ContextToken token)
      : runtime_(runtime), token_(token) {}

  // Every key event, presses and releases.
  executor::KeyReply key(const RawKey& key);
  // Row `index` of the shown page: moves the highlight only.
  std::vector<executor::Emit> click(std::uint32_t index);
  // A page or cursor button of the front end's panel.
  std::vector<executor::Emit> navigate(
      desktop_core::keys::navigation::CandidateNavigation direction);
  // A menu row by its id (`chrome::MenuItem::id`); an unknown id does nothing.
  std::vector<executor::Emit> activate_menu(std::string_view id);
  // The menu and mode indicator to show at focus, as of the current settings.
  chrome::Menu menu() const;
  // Focus out, reset, another input method or the context's end: the composition is dropped
  // without a commit.
  std::vector<executor::Emit> end();

  // IBus capability numbering.
  void set_capabilities(std::uint32_t capabilities) { state_.capabilities = capabilities; }
  void set_password_field(bool password) { state_.password_field = password; }

  desktop_core::composing::coordinator::ContextToken token() const { return token_; }
  const EngineState& state() const { return state_; }
  EngineState& state() { return state_; }

 private:
  runtime::Runtime& runtime_;
  desktop_core::composing::coordinator::ContextToken token_;
  EngineState state_;
};

// The session's key operation as a plain function, for a front end that lets a test swap it.
executor::KeyReply press(ContextSession& session, const RawKey& key);

}  // namespace hoana::linux_core::session
