// Where the composing manager reports selections to the next-word context.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "desktop/core/engine/transition.h"

namespace hoana::desktop_core::settings::engine_settings {
// A declaration is enough here because the settings are only passed by reference; code that reads
// their fields needs the full type.
struct EngineSettings;
}

namespace hoana::desktop_core::composing {

using engine::transition::CommittedWord;
using settings::engine_settings::EngineSettings;

class NextWordPort {
 public:
  // The manager owns its port through a pointer to this base, so destruction has to be virtual.
  virtual ~NextWordPort() = default;
  // The texts and `preceding` are views that need only last for the call; an implementation that
  // keeps them must copy them. `roman` is empty for a symbol typed outside a composition.
  virtual void word_selected(std::string_view text, std::string_view roman,
                             std::span<const CommittedWord> preceding, std::uint64_t now_ms,
                             const EngineSettings& settings, std::uint64_t generation) = 0;
  virtual void segment_nailed(std::string_view text, std::string_view roman, std::uint64_t now_ms,
                              const EngineSettings& settings, std::uint64_t generation) = 0;
  // Called at the start of a session, and after a commit that clears the context without selecting
  // a word.
  virtual void forget_context(std::uint64_t now_ms, const EngineSettings& settings,
                              std::uint64_t generation) = 0;
};

// The engine's next-word service, through its clients.
class EngineNextWord final : public NextWordPort {
 public:
  void word_selected(std::string_view text, std::string_view roman,
                     std::span<const CommittedWord> preceding, std::uint64_t now_ms,
                     const EngineSettings& settings, std::uint64_t generation) override;
  void segment_nailed(std::string_view text, std::string_view roman, std::uint64_t now_ms,
                      const EngineSettings& settings, std::uint64_t generation) override;
  void forget_context(std::uint64_t now_ms, const EngineSettings& settings,
                      std::uint64_t generation) override;
};

}  // namespace hoana::desktop_core::composing
