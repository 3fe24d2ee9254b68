#include "linux/settings/pages/list_page.h"

#include <utility>

#include "linux/settings/pages/paged_list.h"

namespace hoana::linux_settings::pages {

ListPageWidgets::~ListPageWidgets() {
  for (GtkWidget* widget : kept_) g_object_unref(widget);
}

GtkWidget* ListPageWidgets::keep(GtkWidget* widget) {
  kept_.push_back(GTK_WIDGET(g_object_ref(widget)));
  return widget;
}

void after_search_delay(std::function<void()> fire) {
  using Fire = std::function<void()>;
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kSearchDelayMs,
      [](gpointer data) -> gboolean {
        (*static_cast<Fire*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Fire(std::move(fire)), [](gpointer data) { delete static_cast<Fire*>(data); });
}

}  // namespace hoana::linux_settings::pages
