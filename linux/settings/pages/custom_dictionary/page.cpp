/*
 * Builds the custom dictionary page and keeps its list in step with the service. build_page
 * creates the shared state, adds the widgets, connects the handlers, shows the still empty list
 * and starts the first load. Searches and page turns end in reload, which fetches in the
 * background, stores the result with apply_page and redraws with show_page. Handlers and pending
 * callbacks hold weak pointers, so they do nothing once the state is gone.
 */
#include "linux/settings/pages/custom_dictionary/page.h"

#include <string>
#include <utility>

#include "desktop/core/settings/custom_dictionary.h"
#include "linux/settings/pages/page_message.h"
#include "linux/settings/pages/page_widgets.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages::custom_dictionary {
namespace {

namespace settings = desktop_core::settings;
using desktop_core::settings::presentation::PageMessage;

using Weak = std::weak_ptr<PageState>;

// A list signal with a row argument, handled while the page lives.
template <void (*Handle)(PageState&, GtkListBoxRow*)>
void on_list_row(GtkWidget* list, const char* signal, const Weak& state) {
  // Handle is a template argument because a GTK callback must be a plain function, and a lambda
  // with captures cannot become one. The weak pointer travels as the signal's data and is deleted
  // with the connection.
  g_signal_connect_data(
      list, signal, G_CALLBACK(+[](GtkListBox*, GtkListBoxRow* row, gpointer data) {
        if (auto live = static_cast<Weak*>(data)->lock()) Handle(*live, row);
      }),
      new Weak(state), [](gpointer data, GClosure*) { delete static_cast<Weak*>(data); },
      GConnectFlags{});
}

void on_row_selected(PageState& state, GtkListBoxRow* row) {
  // Unselecting never clears the choice; the page's own refills are not the user's.
  if (row == nullptr || state.rebuilding) return;
  // False when no entry has this index; the earlier selection then stays.
  if (!select_row(state, gtk_list_box_row_get_index(row))) return;
  const bool sensitive = sensitivity(state, state.working).edit_and_delete;
  // Only these two buttons act on the selected entry, so the rest of the page needs no redraw.
  gtk_widget_set_sensitive(state.edit_button, sensitive);
  gtk_widget_set_sensitive(state.delete_button, sensitive);
}

// Each accepted change schedules a reload tagged with its generation. When the delay ends,
// search_due decides whether that generation should still load.
void on_search_changed(PageState& state) {
  const auto generation = on_search_text(state, gtk_editable_get_text(GTK_EDITABLE(state.search)));
  if (!generation) return;
  after_search_delay([weak = state.self, generation = *generation] {
    if (auto live = weak.lock(); live && search_due(*live, generation)) live->reload();
  });
}

void build_entries_group(PageState& state, AdwPreferencesPage* page) {
  const DisplayLanguage language = state.language;
  state.add_button = state.keep(
      icon_button("list-add-symbolic", text_of(language, StringKey::i18n_dictionary_addEntry)));
  state.edit_button = state.keep(icon_button(
      "document-edit-symbolic", text_of(language, StringKey::i18n_dictionary_editEntry)));
  state.delete_button = state.keep(
      icon_button("list-remove-symbolic", text_of(language, StringKey::i18n_common_delete)));
  const std::string headings[] = {text_of(language, StringKey::i18n_dictionary_romanLabel),
                                  text_of(language, StringKey::i18n_dictionary_hanziLabel)};
  GtkWidget* const buttons[] = {state.add_button, state.edit_button, state.delete_button};
  // Comes after the three buttons are made, since it receives their pointers by value.
  state.build_list_group(page, language, headings, buttons);
  name_once(state.search, text_of(language, StringKey::i18n_dictionary_customDictionary));
}

void build_file_and_delete_groups(PageState& state, AdwPreferencesPage* page) {
  const DisplayLanguage language = state.language;
  GtkWidget* files = adw_preferences_group_new();
  state.import_row = state.keep(icon_action_row(
      ADW_PREFERENCES_GROUP(files), text_of(language, StringKey::i18n_dictionary_importCSV),
      "document-open-symbolic"));
  state.export_row = state.keep(icon_action_row(
      ADW_PREFERENCES_GROUP(files), text_of(language, StringKey::i18n_dictionary_exportCSV),
      "document-save-symbolic"));
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(files));

  GtkWidget* deletion = adw_preferences_group_new();
  state.delete_all_button = state.keep(destructive_button_row(
      ADW_PREFERENCES_GROUP(deletion), text_of(language, StringKey::i18n_dictionary_deleteAll),
      text_of(language, StringKey::i18n_common_delete)));
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(deletion));
}

// The page turns reload only when turn_to_previous or turn_to_next reports true.
void connect_list_handlers(const std::shared_ptr<PageState>& state) {
  const Weak weak = state;
  signals::on(state->search, "changed", [weak] {
    if (auto live = weak.lock()) on_search_changed(*live);
  });
  on_list_row<on_row_selected>(state->list, "row-selected", weak);
  signals::on(state->previous_button, "clicked", [weak] {
    if (auto live = weak.lock(); live && turn_to_previous(*live)) live->reload();
  });
  signals::on(state->next_button, "clicked", [weak] {
    if (auto live = weak.lock(); live && turn_to_next(*live)) live->reload();
  });
}

}  // namespace

// The write failure title is handed to the base class, which serves this page's write jobs.
PageState::PageState(const PageContext& context)
    : jobs::WriteJobPage(context.active_job, context.window, context.language,
                         StringKey::i18n_desktop_customDictWriteFailed) {}

// Redraws everything from the state, so it can be called after any change to it.
void PageState::show_page() {
  ListFrame frame;
  // Rows must keep the order of entries: on_row_selected uses a row's index as the index of its
  // entry.
  for (const CustomDictionaryEntry& entry : entries) {
    frame.rows.push_back({entry.roman(), entry.hanji()});
  }
  frame.selected = selected_row(entries, selected_id);
  if (const std::optional<StringKey> status = status_key(*this)) {
    frame.status = text_of(language, *status);
  }
  show_list(*this, frame, working);
  // Set here as well as in on_row_selected, because a new page of entries or a running job also
  // changes whether an entry can be edited.
  const bool sensitive = sensitivity(*this, working).edit_and_delete;
  gtk_widget_set_sensitive(edit_button, sensitive);
  gtk_widget_set_sensitive(delete_button, sensitive);
}

void PageState::reload() {
  // Marks this load as the newest. If load 5 is still running when load 6 starts, the answer to 5
  // finds load_generation at 6 and is dropped, so a slow old answer cannot overwrite a newer one.
  const std::uint64_t generation = ++load_generation;
  settings::PageQuery query_now{query, page};
  // The first function does the fetch and is given only the query; the page state is touched only
  // in the second, which receives the outcome.
  jobs::run_in_background(
      [query_now = std::move(query_now)] { return settings::custom_dictionary::fetch(query_now); },
      [weak = self, generation](auto outcome) {
        auto state = weak.lock();
        if (!state || state->load_generation != generation) return;
        // Two layers of failure become one: an empty outcome means the job gave no result, while a
        // result may itself hold the service's error.
        std::expected<CustomEntryPage, std::string> result =
            outcome ? std::move(*outcome) : std::unexpected(std::string("the load did not finish"));
        if (result) {
          // Only a successful load changes the entries; after a failure the earlier ones stay
          // listed below the message.
          apply_page(*state, std::move(*result));
        } else {
          show_page_message(
              state->window,
              PageMessage::Failure{StringKey::i18n_desktop_customDictReadFailed, result.error()},
              state->language);
        }
        // Runs after a failure too, bringing the widgets back in line with the state.
        state->show_page();
      });
}

std::shared_ptr<PageState> build_page(PageContext& context, AdwPreferencesPage* page) {
  auto state = std::make_shared<PageState>(context);
  // Set before any handler is connected or load started, since reload and the search delay copy
  // this weak pointer for their callbacks.
  state->self = state;
  build_entries_group(*state, page);
  build_file_and_delete_groups(*state, page);
  // Gathered only now that both groups are built, as the pointers are copied from the state's
  // fields.
  state->controls = {state->search, state->add_button, state->import_row, state->export_row,
                     state->delete_all_button};
  connect_list_handlers(state);
  connect_word_actions(state);
  connect_csv_rows(state);
  // Draws the page once before the first load, so that it is complete while the answer is awaited.
  state->show_page();
  state->reload();
  // The caller must keep this pointer: the handlers connected in this function's list and CSV
  // steps hold only weak ones.
  return state;
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
