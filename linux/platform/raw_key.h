// One X key event as a Linux front end reports it.
#pragma once

#include <cstdint>

namespace hoana::linux_platform::key_translation {

struct RawKey {
  // Already reflects Shift and the keyboard layout.
  std::uint32_t keysym = 0;
  // The physical key: evdev code plus 8.
  std::uint32_t keycode = 0;
  // IBus modifier numbering: bit 0 Shift, 1 Lock, 2 Control, 3 Mod1 (Alt), 6 Mod4, 26 Super,
  // 30 release.
  std::uint32_t state = 0;
};

inline constexpr std::uint32_t kShiftMask = 1u << 0;
inline constexpr std::uint32_t kLockMask = 1u << 1;
inline constexpr std::uint32_t kControlMask = 1u << 2;
inline constexpr std::uint32_t kMod1Mask = 1u << 3;
inline constexpr std::uint32_t kMod4Mask = 1u << 6;
inline constexpr std::uint32_t kSuperMask = 1u << 26;
inline constexpr std::uint32_t kReleaseMask = 1u << 30;

inline bool is_release(const RawKey& key) { return (key.state & kReleaseMask) != 0; }

}  // namespace hoana::linux_platform::key_translation
