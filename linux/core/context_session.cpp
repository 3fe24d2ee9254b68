/*
 * Passes a front end's requests to the free functions that do the work, along with the runtime,
 * token and state this session holds. What has to carry over from one call to the next sits in
 * that state, so one context's session does not disturb another's.
 */
#include "linux/core/context_session.h"

#include "linux/core/runtime.h"
#include "linux/core/session.h"
#include "linux/core/table_presentation.h"

namespace hoana::linux_core::session {

executor::KeyReply ContextSession::key(const RawKey& key) {
  return process_raw_key(runtime_, token_, state_, key);
}

std::vector<executor::Emit> ContextSession::click(std::uint32_t index) {
  return click_from_panel(runtime_, state_, index);
}

std::vector<executor::Emit> ContextSession::navigate(
    desktop_core::keys::navigation::CandidateNavigation direction) {
  return navigate_from_panel(runtime_, token_, state_, direction);
}

std::vector<executor::Emit> ContextSession::activate_menu(std::string_view id) {
  return chrome::activate_menu(runtime_, token_, state_, id);
}

// Built from the runtime's desktop alone, so this context's state has no influence on it.
chrome::Menu ContextSession::menu() const { return chrome::menu(runtime_.desktop); }

std::vector<executor::Emit> ContextSession::end() { return end_session(runtime_, token_, state_); }

executor::KeyReply press(ContextSession& session, const RawKey& key) { return session.key(key); }

}  // namespace hoana::linux_core::session
