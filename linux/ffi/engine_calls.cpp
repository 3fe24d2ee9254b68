// The engine entries that answer with a reply: each forwards to one session operation.
#include <array>
#include <string>

#include "desktop/core/keys/navigation.h"
#include "engine/text/utf8.h"
#include "linux/ffi/guard.h"
#include "linux/ffi/handles.h"
#include "linux/ffi/hoana.h"

namespace {

using hoana::desktop_core::keys::navigation::CandidateNavigation;
using hoana::linux_ffi::guarded;
using hoana::linux_ffi::make_reply;

// By direction number, as the panel's buttons send them.
constexpr std::array<CandidateNavigation, 4> kDirections = {
    CandidateNavigation::PreviousCandidate, CandidateNavigation::NextCandidate,
    CandidateNavigation::PageUp, CandidateNavigation::PageDown};

}  // namespace

extern "C" {

// The null check stands outside guarded because a null handle is an accepted input, not a failure
// to record. The caller owns the reply and releases it with hoana_reply_free.
HoanaReply* hoana_engine_key(HoanaEngine* engine, uint32_t keysym, uint32_t keycode,
                             uint32_t state) noexcept {
  if (engine == nullptr) return nullptr;
  return guarded<HoanaReply*>("hoana_engine_key", nullptr, [=] {
    auto reply = engine->session.key({keysym, keycode, state});
    // Here the session decides whether the key was handled, so an unhandled key can still carry
    // items to replay.
    return make_reply(std::move(reply.emits), reply.handled);
  });
}

HoanaReply* hoana_engine_click(HoanaEngine* engine, uint32_t index) noexcept {
  if (engine == nullptr) return nullptr;
  // The index goes to the session as it came, with no range check at this level.
  return guarded<HoanaReply*>("hoana_engine_click", nullptr, [engine, index] {
    auto emits = engine->session.click(index);
    return make_reply(std::move(emits), true);
  });
}

HoanaReply* hoana_engine_navigate(HoanaEngine* engine, uint32_t direction) noexcept {
  if (engine == nullptr) return nullptr;
  return guarded<HoanaReply*>("hoana_engine_navigate", nullptr, [engine, direction] {
    // The direction is unsigned, so one upper bound is enough: 3 is page down, 4 gets an empty
    // reply. That differs from null, which stands for a null handle or a failed call.
    if (direction >= kDirections.size()) return make_reply({}, false);
    auto emits = engine->session.navigate(kDirections[direction]);
    return make_reply(std::move(emits), true);
  });
}

HoanaReply* hoana_engine_menu_activate(HoanaEngine* engine, const char* id) noexcept {
  if (engine == nullptr || id == nullptr) return nullptr;
  return guarded<HoanaReply*>("hoana_engine_menu_activate", nullptr, [engine, id] {
    // Building the string can throw, so it happens inside guarded. Outside it, an exception would
    // leave a noexcept function and end the process.
    const std::string row = hoana::text::utf8::lossy(id);
    auto emits = engine->session.activate_menu(row);
    return make_reply(std::move(emits), true);
  });
}

// Returns the effects of ending the session for the host to replay. hoana_engine_free ends the
// session too but discards them, so a host that still has to update its display calls this first.
HoanaReply* hoana_engine_end_session(HoanaEngine* engine) noexcept {
  if (engine == nullptr) return nullptr;
  return guarded<HoanaReply*>("hoana_engine_end_session", nullptr, [engine] {
    auto emits = engine->session.end();
    return make_reply(std::move(emits), true);
  });
}

}  // extern "C"
