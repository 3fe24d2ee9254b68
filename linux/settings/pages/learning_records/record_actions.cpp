// The actions on the learning records: Edit Count, Delete, Add to Custom Dictionary and Delete
// Learning Records, each one write job followed by a reload.
#include <string>
#include <utility>

#include "linux/settings/pages/learning_records/records_page.h"
#include "linux/settings/pages/page_widgets.h"
#include "linux/settings/signals.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::pages::learning_records {
namespace {

namespace core = desktop_core::settings::learning_records;
using desktop_core::strings::generated::StringKey;

// The id under which the dialog offers Save and by which the response handler recognises it, so
// both must use this constant.
const char* const kSave = "save";

// The selected record's copy, when it is on the page.
std::optional<LearningRecord> selected_copy(const PageState& state) {
  const LearningRecord* record = selected_record(state.records);
  if (record == nullptr) return std::nullopt;
  // A copy, so that a job or an open dialog does not depend on the page's records staying in place
  // during a reload.
  return *record;
}

// The data is a weak pointer on the heap, owned by the signal's closure; this handler only locks
// it and must not delete it.
void on_row_activated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto state = static_cast<std::weak_ptr<PageState>*>(data)->lock();
  // While a write job runs the activation is dropped, not kept for later.
  if (!state || state->active_job->busy()) return;
  if (auto record = record_at(state->records, gtk_list_box_row_get_index(row))) {
    edit_count(state, *record);
  }
}

// What the dialog's "response" handler holds; it lives as long as the dialog.
struct EditDialog {
  LearningRecord record;
  std::weak_ptr<PageState> page;
  GtkWidget* spin = nullptr;
  // Save follows the window's write job: a count saved meanwhile would be dropped.
  std::shared_ptr<void> listening;
};

void on_edit_response(AdwMessageDialog*, const char* response, gpointer data) {
  const auto* dialog = static_cast<EditDialog*>(data);
  // Cancelling and closing the dialog arrive here as well, as "cancel", and end without a job.
  if (std::string_view(response) != kSave) return;
  auto state = dialog->page.lock();
  if (!state) return;
  // Typed digits count only once the button has read them.
  gtk_spin_button_update(GTK_SPIN_BUTTON(dialog->spin));
  // The button holds a double within its range from kMinCount to kMaxCount; the cast drops any
  // fraction.
  const auto count =
      static_cast<std::int64_t>(gtk_spin_button_get_value(GTK_SPIN_BUTTON(dialog->spin)));
  // Record and count are captured by value, because the dialog and its data may be gone before the
  // job runs.
  start_write_job(state,
                  [record = dialog->record, count] { return core::set_count_job(record, count); });
}

}  // namespace

// Edit, delete, add and clear all start their jobs through this function, so a change here reaches
// the four of them.
bool start_write_job(const std::shared_ptr<PageState>& state, jobs::WriteJob job) {
  return jobs::start_write_job(state, std::move(job));
}

// Ties the list and the four buttons to the page state. The handlers hold it weakly, so a signal
// that comes after the state is gone does nothing. Edit, delete and add look up the selected
// record at the click, not when connected, so they act on the current selection and do nothing
// without one.
void connect_actions(const std::shared_ptr<PageState>& state) {
  std::weak_ptr<PageState> weak = state;
  // Connected directly because the handler needs the activated row, which the argument-free
  // lambdas below do not receive. The last function deletes the heap pointer when GLib drops the
  // closure.
  g_signal_connect_data(
      state->list, "row-activated", G_CALLBACK(on_row_activated),
      new std::weak_ptr<PageState>(weak),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<PageState>*>(data); },
      GConnectFlags{});
  signals::on(state->edit_button, "clicked", [weak] {
    auto live = weak.lock();
    if (!live) return;
    if (auto record = selected_copy(*live)) edit_count(live, *record);
  });
  signals::on(state->delete_button, "clicked", [weak] {
    auto live = weak.lock();
    if (!live) return;
    if (auto record = selected_copy(*live)) {
      start_write_job(live, [record = *record] { return core::delete_job(record); });
    }
  });
  signals::on(state->add_button, "clicked", [weak] {
    auto live = weak.lock();
    if (!live) return;
    if (auto record = selected_copy(*live)) {
      start_write_job(live,
                      [record = *record] { return core::add_to_custom_dictionary_job(record); });
    }
  });
  signals::on(state->clear_button, "clicked", [weak] {
    // Clearing concerns all records, so it needs no selection and its job captures nothing.
    if (auto live = weak.lock()) start_write_job(live, [] { return core::clear_all_job(); });
  });
}

// Builds and shows the count dialog, then returns without waiting; the answer comes later through
// on_edit_response. The dialog's data holds its own copy of the record, so a reload meanwhile does
// not change which record the count is saved for.
void edit_count(const std::shared_ptr<PageState>& state, const LearningRecord& record) {
  const DisplayLanguage language = state->language;
  auto window = state->window.lock();
  // Without a live window the dialog is made with no parent, which GTK accepts.
  GtkWindow* parent = window ? GTK_WINDOW(window->window) : nullptr;
  const std::string body = record.text() + "  " + record.tl();
  GtkWidget* dialog = adw_message_dialog_new(
      parent, text_of(language, StringKey::i18n_dictionary_learningRecordsEditCount).c_str(),
      body.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  GtkWidget* list = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
  gtk_widget_add_css_class(list, "boxed-list");
  GtkWidget* row = adw_action_row_new();
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  adw_preferences_row_set_title(
      ADW_PREFERENCES_ROW(row),
      text_of(language, StringKey::i18n_dictionary_learningRecordsCount).c_str());
  GtkWidget* spin = gtk_spin_button_new_with_range(kMinCount, kMaxCount, 1);
  gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), 0);
  // The spin button clamps to its range, so a value above kMaxCount would appear as kMaxCount.
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), dialog_count(record));
  gtk_widget_set_valign(spin, GTK_ALIGN_CENTER);
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), spin);
  // Activating the row is passed on to the spin button, so a click on the title reaches the field
  // too.
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), spin);
  gtk_list_box_append(GTK_LIST_BOX(list), row);
  gtk_box_append(GTK_BOX(box), list);
  if (shows_cap_note(record)) {
    GtkWidget* note = gtk_label_new(
        text_of(language, StringKey::i18n_dictionary_learningRecordsCountCapInfo).c_str());
    gtk_label_set_wrap(GTK_LABEL(note), TRUE);
    gtk_label_set_xalign(GTK_LABEL(note), 0);
    gtk_widget_add_css_class(note, "dim-label");
    gtk_box_append(GTK_BOX(box), note);
  }
  adw_message_dialog_set_extra_child(ADW_MESSAGE_DIALOG(dialog), box);

  adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), "cancel",
                                  text_of(language, StringKey::i18n_common_cancel).c_str());
  adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), kSave,
                                  text_of(language, StringKey::i18n_common_save).c_str());
  adw_message_dialog_set_response_appearance(ADW_MESSAGE_DIALOG(dialog), kSave,
                                             ADW_RESPONSE_SUGGESTED);
  adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(dialog), kSave);
  // Escape or closing the dialog then reports "cancel", which the response handler ignores.
  adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(dialog), "cancel");
  pages::name_dialog_buttons(dialog);
  // The count takes the focus, so a number can be typed as soon as the dialog opens.
  gtk_window_set_focus(GTK_WINDOW(dialog), spin);

  // Deleted by the closure of the "response" handler connected below. The subscription starts null
  // because its callback is only made after this.
  auto* held = new EditDialog{record, state, spin, nullptr};
  const std::shared_ptr<jobs::WatchedJobCounter> active_job = state->active_job;
  // The counter is held weakly, so its listener does not keep it alive. The dialog pointer is raw
  // and relies on the subscription being released together with the dialog's data.
  auto follow = [dialog, active = std::weak_ptr<jobs::WatchedJobCounter>(active_job)] {
    if (auto cell = active.lock()) {
      adw_message_dialog_set_response_enabled(ADW_MESSAGE_DIALOG(dialog), kSave, !cell->busy());
    }
  };
  // Run once by hand so that Save is right from the start: opened during a write job, the dialog
  // shows it disabled.
  follow();
  held->listening = active_job->listen(follow);
  // Connected once the data is complete and before the dialog is presented, so no response can
  // meet a half-filled record.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_edit_response), held,
      [](gpointer data, GClosure*) { delete static_cast<EditDialog*>(data); }, GConnectFlags{});
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace hoana::linux_settings::pages::learning_records
