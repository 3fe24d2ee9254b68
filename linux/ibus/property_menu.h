// The input-mode menu the engine registers with IBus: one "InputMode" property whose label,
// icon and symbol show the mode, with the global actions as its rows.
#pragma once

#include <vector>

#include "linux/core/chrome.h"
#include "linux/ibus/wire.h"

namespace hoana::linux_ibus::engine {

// The menu's fields before they become IBus values.
struct MenuLayout {
  wire::Property input_mode;  // without its sub-properties
  std::vector<wire::Property> rows;
};

// The session's menu (`ContextSession::menu`) in IBus's fields.
MenuLayout menu_layout(const linux_core::chrome::Menu& menu);

struct PropertyMenu {
  // The rows as IBusProperty values, in menu order.
  std::vector<wire::Variant> rows;
  // The menu property, its sub-properties those rows.
  wire::Variant input_mode;
};

PropertyMenu property_menu(const linux_core::chrome::Menu& menu);

}  // namespace hoana::linux_ibus::engine
