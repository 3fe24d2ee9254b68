// The KEY arguments of hoana-session: "Shift+Control+a@38/release" and the like.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "linux/platform/raw_key.h"

namespace hoana::session_tool::key_spec {

class KeySpecError {
 public:
  enum class Kind { Empty, UnknownModifier, UnknownKeysym, BadKeycode };

  KeySpecError(Kind kind, std::string part) : kind_(kind), part_(std::move(part)) {}
  Kind kind() const { return kind_; }
  std::string describe() const;

 private:
  Kind kind_;
  std::string part_;
};

// Modifiers Shift, Control, Alt and Super joined by "+" before a keysym name as libxkbcommon
// spells it (or 0x and hex), then optionally "@" and the decimal X key code, then optionally
// "/release".
std::expected<linux_platform::key_translation::RawKey, KeySpecError> parse(std::string_view spec);

}  // namespace hoana::session_tool::key_spec
