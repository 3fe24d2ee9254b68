/*
 * Opens and closes the phonetic-symbol keyboard window and draws its keys. The toggle either
 * closes the window in the slot or, if the input mode allows, builds a new one, hooks up its close
 * handler and a one-second poll, and puts it in the slot. That slot is the lasting owner of the
 * window's state; the handler and the poll hold weak pointers, so emptying the slot on close is
 * also what ends the poll.
 */
#include "linux/settings/tps_keyboard.h"

#include <string>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/tps_keyboard_caps.h"

namespace hoana::linux_settings::tps_keyboard {
namespace {

using desktop_core::strings::generated::StringKey;

GtkWidget* label_with(const std::string& text, const char* css_class) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_widget_add_css_class(label, css_class);
  return label;
}

// The upper line has the printed key on the left and the shifted symbol on the right; the plain
// symbol fills the space below. A key without a shifted symbol gets an empty label there.
GtkWidget* key_card(const KeyCap& cap) {
  GtkWidget* card = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_add_css_class(card, "card");
  // With the 6 pixels of spacing between keys, 48 makes a step of 54 pixels, the key width used
  // for the row margins. Changing one without the others puts the rows out of line.
  gtk_widget_set_size_request(card, 48, 48);

  GtkWidget* top = gtk_center_box_new();
  gtk_widget_set_margin_start(top, 4);
  gtk_widget_set_margin_end(top, 4);
  GtkWidget* key = label_with(cap.label, "caption");
  gtk_widget_add_css_class(key, "dim-label");
  gtk_widget_set_halign(key, GTK_ALIGN_START);
  GtkWidget* shifted = label_with(cap.shifted_symbol.value_or(std::string()), "caption");
  gtk_widget_set_halign(shifted, GTK_ALIGN_END);
  gtk_center_box_set_start_widget(GTK_CENTER_BOX(top), key);
  gtk_center_box_set_end_widget(GTK_CENTER_BOX(top), shifted);
  gtk_box_append(GTK_BOX(card), top);

  GtkWidget* symbol = label_with(cap.symbol, "title-3");
  gtk_widget_set_vexpand(symbol, TRUE);
  gtk_box_append(GTK_BOX(card), symbol);
  return card;
}

GtkWidget* keyboard_content() {
  GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_widget_set_margin_top(outer, 12);
  gtk_widget_set_margin_bottom(outer, 12);
  gtk_widget_set_margin_start(outer, 12);
  gtk_widget_set_margin_end(outer, 12);
  for (const KeyRow& row : key_rows()) {
    GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_margin_start(line, row.margin_start);
    for (const KeyCap& cap : row.keys) gtk_box_append(GTK_BOX(line), key_card(cap));
    gtk_box_append(GTK_BOX(outer), line);
  }
  // libadwaita 1.2 has no toolbar view: the header bar sits above the keys in a box.
  GtkWidget* toolbar = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(toolbar), adw_header_bar_new());
  gtk_box_append(GTK_BOX(toolbar), outer);
  return toolbar;
}

// Empties the slot only if it still holds the window being closed. Returning FALSE lets GTK
// destroy the window.
gboolean on_close_request(GtkWindow* closing, gpointer data) {
  auto slots = static_cast<std::weak_ptr<window::WindowSlots>*>(data)->lock();
  if (slots && slots->keyboard && GTK_WINDOW(slots->keyboard->window) == closing) {
    slots->keyboard.reset();
  }
  return FALSE;
}

}  // namespace

bool poll_input_mode(const std::weak_ptr<KeyboardWindow>& weak) {
  // The strong pointer keeps the state alive through the close below, whose handler resets the
  // slot.
  const auto keyboard = weak.lock();
  if (!keyboard) return false;
  keyboard->settings.refresh();
  if (shows_keyboard(*keyboard->settings.current)) return true;
  gtk_window_close(GTK_WINDOW(keyboard->window));
  return false;
}

void toggle(const std::shared_ptr<window::WindowSlots>& slots, GtkApplication* application) {
  gtk_window_set_default_icon_name("sowlan");
  window::WindowSettings settings = window::WindowSettings::open();
  // Checked before the input mode, so an open window can be closed in whichever mode is set.
  if (slots->keyboard) {
    gtk_window_close(GTK_WINDOW(slots->keyboard->window));
    return;
  }
  if (!shows_keyboard(*settings.current)) return;

  const std::string title(desktop_core::strings::resolve_text(settings.display_language(),
                                                              StringKey::i18n_settings_tpsMode));
  GtkWidget* window = adw_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  adw_application_window_set_content(ADW_APPLICATION_WINDOW(window), keyboard_content());

  // Takes over the settings, so the title's language has to be read before this.
  auto keyboard = std::make_shared<KeyboardWindow>(KeyboardWindow{window, std::move(settings)});
  g_signal_connect_data(
      window, "close-request", G_CALLBACK(on_close_request),
      new std::weak_ptr<window::WindowSlots>(slots),
      [](gpointer data, GClosure*) {
        delete static_cast<std::weak_ptr<window::WindowSlots>*>(data);
      },
      GConnectFlags{});
  // The timer may outlive the window by up to one tick; it then finds the weak pointer expired and
  // removes itself, which frees the pointer.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 1000,
      [](gpointer data) -> gboolean {
        return poll_input_mode(*static_cast<std::weak_ptr<KeyboardWindow>*>(data))
                   ? G_SOURCE_CONTINUE
                   : G_SOURCE_REMOVE;
      },
      new std::weak_ptr<KeyboardWindow>(keyboard),
      [](gpointer data) { delete static_cast<std::weak_ptr<KeyboardWindow>*>(data); });
  gtk_window_present(GTK_WINDOW(window));
  slots->keyboard = std::move(keyboard);
}

}  // namespace hoana::linux_settings::tps_keyboard
