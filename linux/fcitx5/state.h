// One input context's side of the addon: its session handle, and the replay of the session's
// replies into Fcitx5's preedit, commit, surrounding text, candidate list and status area.
#pragma once

#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextproperty.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct HoanaEngine;
struct HoanaReply;

namespace fcitx::hoana {

class Engine;
struct CandidateStore;

// The panel's directions as the C interface numbers them.
inline constexpr std::uint32_t kNavigatePreviousCandidate = 0;
inline constexpr std::uint32_t kNavigateNextCandidate = 1;
inline constexpr std::uint32_t kNavigatePageUp = 2;
inline constexpr std::uint32_t kNavigatePageDown = 3;

// The release flag the C interface reads in a key's state.
inline constexpr std::uint32_t kReleaseState = 1u << 30;

class State final : public InputContextProperty {
 public:
  State(Engine* engine, InputContext* inputContext);
  ~State() override;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Null when the runtime or the handle could not be made: then every call does nothing.
  HoanaEngine* handle() const { return handle_; }
  InputContext* inputContext() const { return inputContext_; }

  // The client's surrounding-text and password flags, before every key.
  void syncFieldFlags();
  // Marks the event filtered and accepted when the session consumed it.
  void keyEvent(KeyEvent& event);
  void endSession();
  void navigate(std::uint32_t direction);
  void click(std::uint32_t index);
  void menuActivate(const std::string& id);

  // Applies the reply's items in order and frees it; null does nothing.
  void replay(HoanaReply* reply);

 private:
  void showCandidates(const HoanaReply* reply, std::size_t item);

  Engine* engine_;
  InputContext* inputContext_;
  HoanaEngine* handle_;
  // The words of every list this state shows.
  std::shared_ptr<CandidateStore> candidates_;
};

// Fcitx5's key state with the release flag in bit 30, as the session reads it.
std::uint32_t raw_state(const KeyEvent& event);

}  // namespace fcitx::hoana
