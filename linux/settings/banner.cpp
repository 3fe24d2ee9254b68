/*
 * Keeps a problem strip above the pages as a revealer that holds a styled box and a label. show
 * and hide switch both the widget's visibility and the revealer's state, and revealed needs both
 * to be on. The label keeps its last text after hide, so title alone does not tell whether the
 * strip is on screen.
 */
#include "linux/settings/banner.h"

namespace hoana::linux_settings::window {

Banner::Banner() {
  revealer_ = gtk_revealer_new();
  gtk_revealer_set_transition_type(GTK_REVEALER(revealer_),
                                   GTK_REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  label_ = gtk_label_new(nullptr);
  gtk_label_set_wrap(GTK_LABEL(label_), TRUE);
  gtk_label_set_justify(GTK_LABEL(label_), GTK_JUSTIFY_CENTER);
  gtk_widget_set_hexpand(label_, TRUE);
  GtkWidget* strip = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_add_css_class(strip, "sowlan-banner");
  gtk_box_append(GTK_BOX(strip), label_);
  gtk_revealer_set_child(GTK_REVEALER(revealer_), strip);
  gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), FALSE);
  gtk_widget_set_visible(revealer_, FALSE);
}

void Banner::show(std::string_view title) {
  // A plain label: paths and error texts may hold "<" or "&".
  gtk_label_set_text(GTK_LABEL(label_), std::string(title).c_str());
  // A revealer animates only while it is mapped, so it becomes visible before its child is
  // revealed.
  gtk_widget_set_visible(revealer_, TRUE);
  gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), TRUE);
}

void Banner::hide() {
  gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), FALSE);
  gtk_widget_set_visible(revealer_, FALSE);
}

bool Banner::revealed() const {
  return gtk_widget_get_visible(revealer_) &&
         gtk_revealer_get_reveal_child(GTK_REVEALER(revealer_));
}

std::string Banner::title() const { return gtk_label_get_text(GTK_LABEL(label_)); }

void install_style() {
  GdkDisplay* display = gdk_display_get_default();
  // The data key on the display marks the style as loaded, so a second call adds no second
  // provider. Without a display nothing is loaded.
  if (display == nullptr || g_object_get_data(G_OBJECT(display), "sowlan-style") != nullptr) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider,
                                  ".sowlan-banner { background-color: alpha(@accent_bg_color, 0.2);"
                                  " padding: 9px 12px; }",
                                  -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style system holds its own reference; the one from creation passes to the display, which
  // drops it when it is finalized.
  g_object_set_data_full(G_OBJECT(display), "sowlan-style", provider, g_object_unref);
}

}  // namespace hoana::linux_settings::window
