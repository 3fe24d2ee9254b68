/*
 * Builds the learning records pane and connects its widgets to a shared `PageState`. Signal
 * handlers lock a weak pointer, change `records`, and call `reload` when a different list is
 * needed; selecting a row updates just the action buttons. `reload` fetches in the background with
 * a copied request, and its completion passes the result through `apply_list` before `show_page`
 * redraws. The generation number taken at the start ties each result to its request, so a late
 * answer cannot replace a newer one.
 */
#include "linux/settings/pages/learning_records/records_page.h"

#include <string>
#include <utility>

#include "linux/settings/pages/page_message.h"
#include "linux/settings/pages/page_widgets.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages::learning_records {
namespace {

using desktop_core::strings::generated::StringKey;

// Position 0 is `first` and position 1 is `second`; `choose` casts that position straight to the
// enum, so callers must pass the two texts in enum order.
GtkWidget* combo_row(DisplayLanguage language, StringKey title, StringKey first, StringKey second) {
  const std::string a = text_of(language, first);
  const std::string b = text_of(language, second);
  const char* items[] = {a.c_str(), b.c_str(), nullptr};
  GtkWidget* row = adw_combo_row_new();
  // With markup off, a title holding characters such as `&` or `<` shows as written.
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), text_of(language, title).c_str());
  // The string list copies the texts, so `a` and `b` may go out of scope on return.
  GtkStringList* model = gtk_string_list_new(items);
  adw_combo_row_set_model(ADW_COMBO_ROW(row), G_LIST_MODEL(model));
  // The row holds its own reference to the model, so the one from creation is released here.
  g_object_unref(model);
  return row;
}

// Serves both rows, with `order` telling which one fired. A row without a selection reports a huge
// position, which `choose` refuses, so nothing reloads.
void on_choice(const std::weak_ptr<PageState>& weak, bool order) {
  auto state = weak.lock();
  if (!state) return;
  const guint position =
      adw_combo_row_get_selected(ADW_COMBO_ROW(order ? state->order_row : state->kind_row));
  const bool changed =
      order ? choose_order(state->records, position) : choose_kind(state->records, position);
  if (changed) state->reload();
}

// Each accepted change starts its own timer and none is cancelled. The timer carries the
// generation it was given, and `search_due` decides on firing whether it still counts, so typing
// several letters quickly need not list once per letter.
void on_search_changed(const std::weak_ptr<PageState>& weak) {
  auto state = weak.lock();
  if (!state) return;
  const auto generation =
      on_search_text(state->records, gtk_editable_get_text(GTK_EDITABLE(state->search)));
  if (!generation) return;
  pages::after_search_delay([weak, generation = *generation] {
    if (auto live = weak.lock(); live && search_due(live->records, generation)) live->reload();
  });
}

void on_row_selected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto state = static_cast<std::weak_ptr<PageState>*>(data)->lock();
  // Unselecting never clears the selection; the page's own refills are not the user's.
  if (!state || row == nullptr || state->rebuilding) return;
  // The row index works as an index into `records.records` because `show_page` adds one row per
  // record in the same order.
  const auto record = record_at(state->records, gtk_list_box_row_get_index(row));
  if (!record) return;
  // The id is stored rather than the index, so the record can be found again when a reload moves
  // it to another row.
  state->records.selected_id = record->id();
  state->update_actions();
}

// The turn functions report whether the page changed; without a change no job starts.
void turn_page(const std::weak_ptr<PageState>& weak, bool forward) {
  auto state = weak.lock();
  if (!state) return;
  if (forward ? turn_to_next(state->records) : turn_to_previous(state->records)) state->reload();
}

}  // namespace

PageState::PageState(const PageContext& context)
    : jobs::WriteJobPage(context.active_job, context.window, context.language,
                         StringKey::i18n_dictionary_learningRecordsWriteFailed) {}

void build_page(pages::PageContext& context, AdwPreferencesPage* page) {
  if (!context.user_data_ready) return;
  const DisplayLanguage language = context.language;
  auto state = std::make_shared<PageState>(context);
  // Must be set before the first `reload`, which copies it into the job's callback. Being weak, it
  // does not keep the state alive through itself.
  state->self = state;
  state->records.language = language;

  GtkWidget* choices = adw_preferences_group_new();
  state->kind_row = state->keep(combo_row(language, StringKey::i18n_dictionary_learningRecords,
                                          StringKey::i18n_dictionary_learningRecordsFrequency,
                                          StringKey::i18n_dictionary_learningRecordsPhrases));
  state->order_row =
      state->keep(combo_row(language, StringKey::i18n_dictionary_learningRecordsOrder,
                            StringKey::i18n_dictionary_learningRecordsOrderMostUsed,
                            StringKey::i18n_dictionary_learningRecordsOrderMostRecent));
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(choices), state->kind_row);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(choices), state->order_row);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(choices));

  // The three action buttons are made before `build_list_group`, which places them in the row
  // below the list.
  state->edit_button = state->keep(
      pages::icon_button("document-edit-symbolic",
                         text_of(language, StringKey::i18n_dictionary_learningRecordsEditCount)));
  state->add_button = state->keep(pages::icon_button(
      "list-add-symbolic",
      text_of(language, StringKey::i18n_dictionary_learningRecordsAddToCustomDictionary)));
  state->delete_button = state->keep(
      pages::icon_button("list-remove-symbolic", text_of(language, StringKey::i18n_common_delete)));
  // The order must match the four columns that `row_texts` returns.
  const std::string headings[] = {
      text_of(language, StringKey::i18n_dictionary_romanLabel),
      text_of(language, StringKey::i18n_dictionary_hanziLabel),
      text_of(language, StringKey::i18n_dictionary_learningRecordsCount),
      text_of(language, StringKey::i18n_dictionary_learningRecordsLastUsed)};
  GtkWidget* const buttons[] = {state->edit_button, state->add_button, state->delete_button};
  // `search`, `list` and the pager buttons are null until this call, so the code that names them
  // or connects their signals has to come after it.
  state->build_list_group(page, language, headings, buttons);
  pages::name_once(state->search, text_of(language, StringKey::i18n_dictionary_learningRecords));
  // A click selects the record for the buttons below; a double click or Enter edits its count.
  gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(state->list), FALSE);

  GtkWidget* clearing = adw_preferences_group_new();
  state->clear_button = state->keep(pages::destructive_button_row(
      ADW_PREFERENCES_GROUP(clearing),
      text_of(language, StringKey::i18n_dictionary_clearLearningRecords),
      text_of(language, StringKey::i18n_common_delete)));
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(clearing));
  // `show_list` switches these together. The edit, add and delete buttons are left out because
  // they also depend on the selected record, which `update_actions` checks.
  state->controls = {state->kind_row, state->order_row, state->search, state->clear_button};

  // The state holds references to the widgets, so handlers holding it strongly would form a cycle
  // and neither would be freed.
  std::weak_ptr<PageState> weak = state;
  signals::on_notify(state->kind_row, "notify::selected", [weak] { on_choice(weak, false); });
  signals::on_notify(state->order_row, "notify::selected", [weak] { on_choice(weak, true); });
  signals::on(state->search, "changed", [weak] { on_search_changed(weak); });
  // The handler owns a heap copy of the weak pointer; GLib calls the deleter when the handler is
  // disconnected or the list is destroyed.
  g_signal_connect_data(
      state->list, "row-selected", G_CALLBACK(on_row_selected), new std::weak_ptr<PageState>(weak),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<PageState>*>(data); },
      GConnectFlags{});
  signals::on(state->previous_button, "clicked", [weak] { turn_page(weak, false); });
  signals::on(state->next_button, "clicked", [weak] { turn_page(weak, true); });
  connect_actions(state);

  // Draws the still empty state first, so the pane has its texts and sensitivities before the
  // first result arrives.
  state->show_page();
  state->reload();
  context.shown = [weak] {
    if (auto live = weak.lock()) live->reload();
  };
  // Keeps the state alive after this function returns; the handlers above hold it weakly and would
  // otherwise find nothing to lock.
  context.held.push_back(state);
}

// Turns the state into a `ListFrame` for the shared list code. The action buttons are updated
// last, since `show_list` leaves them alone.
void PageState::show_page() {
  ListFrame frame;
  for (const LearningRecord& record : records.records) {
    const std::array<std::string, 4> texts = row_texts(record);
    frame.rows.emplace_back(texts.begin(), texts.end());
  }
  frame.selected = selected_row(records.records, records.selected_id);
  frame.status = status_text(records);
  show_list(records, frame, working);
  update_actions();
}

void PageState::update_actions() {
  const Sensitivity sensitive = sensitivity(records, working);
  gtk_widget_set_sensitive(edit_button, sensitive.edit);
  gtk_widget_set_sensitive(add_button, sensitive.add);
  gtk_widget_set_sensitive(delete_button, sensitive.remove);
}

// The request is captured by value, so the background fetch reads no page state while the user
// goes on changing it.
void PageState::reload() {
  const ListRequest request = begin_reload(records);
  jobs::run_in_background(
      [request] {
        return desktop_core::settings::learning_records::fetch(request.query, request.kind,
                                                               request.order);
      },
      [weak = self, generation = request.generation](jobs::Outcome<ListValue> outcome) {
        auto live = weak.lock();
        if (!live) return;
        const ListApplied applied = apply_list(live->records, generation, std::move(outcome));
        // No redraw means that a newer reload has started; its own result will draw the page.
        if (!applied.redraw) return;
        if (applied.message) {
          pages::show_page_message(live->window, *applied.message, live->language);
        }
        // Also reached after a failed load, when the earlier records are drawn again beneath the
        // toast.
        live->show_page();
      });
}

}  // namespace hoana::linux_settings::pages::learning_records
