#include "linux/settings/pages/list_page.h"

namespace hoana::linux_settings::pages {

ListPageWidgets::~ListPageWidgets() {
  for (GtkWidget* widget : kept_) g_object_unref(widget);
}

GtkWidget* ListPageWidgets::keep(GtkWidget* widget) {
  kept_.push_back(GTK_WIDGET(g_object_ref(widget)));
  return widget;
}

}  // namespace hoana::linux_settings::pages
