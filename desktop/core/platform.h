// The host platform whose key conventions the key model follows.
#pragma once

#include <cstdint>

namespace hoana::desktop_core {

// One value today; the key model, chord labels, menus and user-data open all take it so that
// their rules stay per platform.
enum class DesktopPlatform : std::uint8_t { Linux = 1 };

}  // namespace hoana::desktop_core
