/*
 * Builds the search pane and carries a query from typing to rows: a text change updates the state
 * and arms a timer, the timer starts a background job, and the job's outcome is applied and drawn.
 * Timers and jobs carry the generation they began with, and the state refuses one whose number is
 * no longer current. The context owns the page record, while callbacks lock a weak pointer first,
 * so the chain ends quietly once the page is gone.
 */
#include "linux/settings/pages/dictionary_search/search_page.h"

#include <string>
#include <utility>

#include "desktop/core/settings/presentation.h"
#include "linux/settings/pages/dictionary_search/search_job.h"
#include "linux/settings/pages/page_message.h"
#include "linux/settings/pages/page_widgets.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages::dictionary_search {
namespace {

using desktop_core::strings::generated::StringKey;

GtkWidget* no_results(DisplayLanguage language) {
  GtkWidget* label = gtk_label_new(text_of(language, StringKey::i18n_dictionary_noResults).c_str());
  gtk_widget_add_css_class(label, "dim-label");
  return label;
}

// Heap data of one debounce timer. GLib calls the destroy notify when the source is removed, and
// that deletes it, so the timer callback itself must not.
struct SearchTimer {
  std::weak_ptr<SearchPage> page;
  std::uint64_t generation;
};

GtkWidget* link_button(const std::string& label, std::string_view word, std::string address,
                       const std::weak_ptr<window::WindowState>& window) {
  GtkWidget* button = gtk_button_new_with_label(label.c_str());
  // Five rows have five such buttons: each is named by its entry.
  pages::name_once(button, label + ": " + std::string(word));
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  gtk_widget_add_css_class(button, "flat");
  pages::connect_link_button(button, std::move(address), window);
  return button;
}

}  // namespace

void build_search_page(pages::PageContext& context, AdwPreferencesPage* page) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
  if (!context.user_data_ready) {
    // Returning here leaves no record, handler or refresher behind, so nothing on this pane can
    // start a search.
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), no_results(context.language));
    return;
  }

  auto search = std::make_shared<SearchPage>();
  search->window = context.window;
  search->state.settings = context.settings;
  search->state.language = context.language;

  search->entry = gtk_search_entry_new();
  g_object_set(search->entry, "placeholder-text",
               text_of(context.language, StringKey::i18n_dictionary_searchPlaceholder).c_str(),
               nullptr);
  pages::name_once(search->entry,
                   desktop_core::settings::presentation::pane_title(
                       context.language, static_cast<std::size_t>(window::Pane::DictionarySearch)));
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), search->entry);

  search->list = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(search->list), GTK_SELECTION_NONE);
  gtk_widget_add_css_class(search->list, "boxed-list");
  gtk_widget_set_margin_top(search->list, 12);
  search->no_results_label = no_results(context.language);
  gtk_widget_set_margin_top(search->no_results_label, 12);
  gtk_widget_set_margin_bottom(search->no_results_label, 12);
  // Hidden at first, because the list starts empty and would otherwise show this text before
  // anything was searched.
  gtk_widget_set_visible(search->no_results_label, FALSE);
  // A list box shows its placeholder only while it has no visible rows. The label's own
  // visibility, set in render, comes on top, so the text appears only when both agree.
  gtk_list_box_set_placeholder(GTK_LIST_BOX(search->list), search->no_results_label);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), search->list);

  // The handlers get this weak pointer and not the shared one, which would let them keep the
  // record alive after the context has dropped it.
  std::weak_ptr<SearchPage> weak = search;
  signals::on(search->entry, "changed", [weak] {
    if (auto live = weak.lock()) on_query_changed(GTK_EDITABLE(live->entry), weak);
  });
  context.refreshers.emplace_back([weak](const SettingsDocument& document) {
    if (auto live = weak.lock()) on_settings_changed(*live, document);
  });
  // The lasting strong reference: without it the record would die when this function returns, and
  // the handlers above would find nothing to lock.
  context.held.push_back(search);
}

void on_query_changed(GtkEditable* entry, const std::weak_ptr<SearchPage>& weak) {
  auto page = weak.lock();
  if (!page) return;
  const QueryChange change = on_query_text(page->state, gtk_editable_get_text(entry));
  // The same text again leaves the rows, the generation and a waiting timer as they are.
  if (std::holds_alternative<Unchanged>(change)) return;
  // Drawn for cleared and pending queries alike: clearing empties the list, while a pending query
  // keeps the earlier rows and hides the "No results" label.
  render(*page);
  const auto* debounce = std::get_if<Debounce>(&change);
  if (debounce == nullptr) return;
  // Earlier timers stay; each finds a newer generation and does nothing.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kDebounceMs,
      [](gpointer data) -> gboolean {
        const auto* timer = static_cast<SearchTimer*>(data);
        run_search(timer->page, timer->generation);
        return G_SOURCE_REMOVE;
      },
      new SearchTimer{weak, debounce->generation},
      [](gpointer data) { delete static_cast<SearchTimer*>(data); });
}

void run_search(const std::weak_ptr<SearchPage>& weak, std::uint64_t generation) {
  auto page = weak.lock();
  if (!page) return;
  // Typing "a" and then "ab" within 300 ms gives generations 1 and 2: the timer of 1 gets nothing
  // here, and the timer of 2 gets "ab".
  std::optional<std::string> query = search_due(page->state, generation);
  if (!query) return;
  // Query and settings are copied into the job, since the page state belongs to the main thread
  // and may change while the worker runs. Without settings the job uses a default document.
  jobs::run_in_background(
      [query = std::move(*query),
       settings = page->state.settings ? *page->state.settings : SettingsDocument{}] {
        return search_job(query, settings);
      },
      [weak, generation](jobs::Outcome<SearchValue> outcome) {
        show_outcome(weak, generation, std::move(outcome));
      });
}

void show_outcome(const std::weak_ptr<SearchPage>& weak, std::uint64_t generation,
                  jobs::Outcome<SearchValue> outcome) {
  auto page = weak.lock();
  if (!page) return;
  const Applied applied = apply_outcome(page->state, generation, std::move(outcome));
  // A stale outcome neither reports nor redraws: the change that made it stale has already drawn
  // the page.
  if (!applied.applied) return;
  if (applied.message) {
    pages::show_page_message(page->window, *applied.message, page->state.language);
  }
  render(*page);
}

void render(SearchPage& page) {
  // Removing row 0 moves the others up, so asking for index 0 again empties the list. The
  // placeholder is not a row and stays.
  while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(page.list), 0)) {
    gtk_list_box_remove(GTK_LIST_BOX(page.list), GTK_WIDGET(row));
  }
  const DisplayLanguage language = page.state.language;
  // The same limit as in the job that looks up the links, so a shown row is never one that was
  // skipped for its position.
  const std::size_t shown = std::min(page.state.rows.size(), kShownRows);
  for (std::size_t i = 0; i < shown; ++i) {
    const SearchRow& row = page.state.rows[i];
    GtkWidget* widget = adw_action_row_new();
    // With markup on, an "&" or "<" in dictionary text would be parsed as Pango markup instead of
    // being shown.
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(widget), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(widget), row_title(row.result).c_str());
    adw_action_row_set_subtitle(ADW_ACTION_ROW(widget), row_subtitle(row.result, language).c_str());
    if (row.result.reading) {
      // Goes only into the buttons' names: the hanji when the result has one, otherwise the
      // romanisation.
      const std::string& word = row.result.hanji ? *row.result.hanji : row.result.roman;
      // The two addresses are independent, so a row may carry both buttons, one or none.
      if (row.moe_url) {
        adw_action_row_add_suffix(
            ADW_ACTION_ROW(widget),
            link_button(text_of(language, StringKey::i18n_dictionary_lookupMoe), word, *row.moe_url,
                        page.window));
      }
      if (row.chhoe_url) {
        adw_action_row_add_suffix(
            ADW_ACTION_ROW(widget),
            link_button(text_of(language, StringKey::i18n_dictionary_lookupChhoe), word,
                        *row.chhoe_url, page.window));
      }
    }
    gtk_list_box_append(GTK_LIST_BOX(page.list), widget);
  }
  gtk_widget_set_visible(page.no_results_label, shows_no_results(page.state));
}

void on_settings_changed(SearchPage& page, const SettingsDocument& document) {
  // Replaces the pointer and not the document behind it, so whoever still holds the earlier one
  // keeps reading unchanged settings.
  page.state.settings = std::make_shared<const SettingsDocument>(document);
}

}  // namespace hoana::linux_settings::pages::dictionary_search
