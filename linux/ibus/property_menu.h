// The input-mode menu the engine registers with IBus: one "InputMode" property whose label,
// icon and symbol show the mode, with the global actions as its rows.
#pragma once

#include <vector>

#include "linux/ibus/wire.h"

namespace hoana::desktop_core::runtime {
class DesktopRuntime;
}

namespace hoana::linux_ibus::engine {

// The menu's fields before they become IBus values.
struct MenuLayout {
  wire::Property input_mode;  // without its sub-properties
  std::vector<wire::Property> rows;
};

// From the current settings, in the display language; built afresh on every call.
MenuLayout menu_layout(const desktop_core::runtime::DesktopRuntime& desktop);

struct PropertyMenu {
  // The rows as IBusProperty values, in menu order.
  std::vector<wire::Variant> rows;
  // The menu property, its sub-properties those rows.
  wire::Variant input_mode;
};

PropertyMenu property_menu(const desktop_core::runtime::DesktopRuntime& desktop);

}  // namespace hoana::linux_ibus::engine
