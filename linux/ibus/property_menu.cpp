/*
 * Turns the session's menu into IBus properties in two steps: menu_layout copies its texts into
 * plain fields, and property_menu converts those into variants and joins the rows to their menu.
 * PropertyActivate brings these keys back, and key_methods.cpp recognises "InputMode" and the
 * "separator-" prefix as inert, so the spellings must agree.
 */
#include "linux/ibus/property_menu.h"

#include <string>

namespace hoana::linux_ibus::engine {

namespace {

// IBus's property types.
constexpr std::uint8_t kNormal = 0;
constexpr std::uint8_t kMenu = 3;
constexpr std::uint8_t kSeparator = 4;

}  // namespace

MenuLayout menu_layout(const linux_core::chrome::Menu& menu) {
  namespace chrome = linux_core::chrome;
  MenuLayout layout;
  layout.input_mode.key = "InputMode";
  layout.input_mode.type = kMenu;
  layout.input_mode.label = menu.mode_label;
  layout.input_mode.icon = std::string(chrome::mode_icon(menu.indicator));
  layout.input_mode.symbol = std::string(chrome::mode_symbol(menu.indicator));

  for (const chrome::MenuItem& item : menu.items) {
    wire::Property row;
    if (item.separator) {
      // Keyed by position, so a separator keeps its key when rows around it change.
      row.key = "separator-" + std::to_string(layout.rows.size());
      row.type = kSeparator;
    } else {
      row.key = std::string(item.id);
      row.type = kNormal;
      row.label = item.title;
      row.tooltip = item.detail.value_or("");
    }
    // Added last, because a separator's key uses the row count before it: one in third place is
    // "separator-2".
    layout.rows.push_back(std::move(row));
  }
  return layout;
}

PropertyMenu property_menu(const linux_core::chrome::Menu& source) {
  MenuLayout layout = menu_layout(source);
  PropertyMenu menu;
  menu.rows.reserve(layout.rows.size());
  for (const wire::Property& row : layout.rows) menu.rows.push_back(wire::property(row));
  // The rows must be built by now, as the menu property's value takes them in; they are copied,
  // not moved, since the caller gets them too.
  layout.input_mode.sub_properties = menu.rows;
  menu.input_mode = wire::property(layout.input_mode);
  return menu;
}

}  // namespace hoana::linux_ibus::engine
