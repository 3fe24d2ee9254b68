// Adding, editing and deleting custom words: the word dialog and the jobs that store or
// remove words. No delete asks for confirmation.
#include <string>
#include <utility>

#include "desktop/core/settings/custom_dictionary.h"
#include "linux/settings/pages/custom_dictionary/page.h"
#include "linux/settings/pages/custom_dictionary/word_rules.h"
#include "linux/settings/pages/page_widgets.h"
#include "linux/settings/signals.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::pages::custom_dictionary {
namespace {

namespace jobs_core = desktop_core::settings::custom_dictionary;

// Returns a new row without an owner; the list it is appended to takes it over.
GtkWidget* entry_row(DisplayLanguage language, StringKey title, const std::string& text) {
  GtkWidget* row = adw_entry_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), text_of(language, title).c_str());
  // Titles are markup in libadwaita 1.2; ours are plain text.
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  gtk_editable_set_text(GTK_EDITABLE(row), text.c_str());
  // Enter in either field saves, as Save is the dialog's default.
  adw_entry_row_set_activates_default(ADW_ENTRY_ROW(row), TRUE);
  return row;
}

// What the dialog's response needs, freed with the dialog's handlers.
struct WordDialog {
  // Weak, so an open dialog does not keep a closed page alive; on_response then finds no state and
  // stores nothing.
  std::weak_ptr<PageState> state;
  // The widget pointers are borrowed: the dialog contains both rows, and this struct goes with the
  // dialog's handlers.
  GtkWidget* dialog;
  GtkWidget* roman;
  GtkWidget* hanji;
  // Passed on to the store job, which replaces the word with this id; a new word carries the id of
  // a default entry.
  std::string id;
  // The listener captures this struct by raw pointer, so its handle is kept here and released
  // together with the struct.
  std::shared_ptr<void> job_listener;
};

// Runs when the dialog opens, after each change of the romanisation and when the job counter
// notifies. The hanji field is not consulted, so it may be empty.
void update_save(const WordDialog& word, const jobs::WatchedJobCounter& active_job) {
  adw_message_dialog_set_response_enabled(
      ADW_MESSAGE_DIALOG(word.dialog), "save",
      save_allowed(gtk_editable_get_text(GTK_EDITABLE(word.roman)), active_job.busy()));
}

void on_response(AdwMessageDialog*, const char* response, gpointer data) {
  const auto* word = static_cast<WordDialog*>(data);
  // Cancel is also the close response, so closing the dialog without a choice ends here too.
  if (std::string_view(response) != "save") return;
  auto state = word->state.lock();
  if (!state) return;
  std::string roman = gtk_editable_get_text(GTK_EDITABLE(word->roman));
  // Tests the text alone, with the job flag passed as false. The text goes on as typed: " tâi-gí "
  // still has its spaces when it reaches the store job.
  if (!save_allowed(roman, false)) return;
  std::string hanji = gtk_editable_get_text(GTK_EDITABLE(word->hanji));
  // The job gets its own copies of the id and both texts, because the struct and the entry rows go
  // away with the dialog.
  jobs::start_write_job(state, [id = word->id, roman = std::move(roman), hanji = std::move(hanji)] {
    return jobs_core::save_entry_job(id, roman, hanji);
  });
}

void start_delete(PageState& state) {
  if (!state.selected_id) return;
  // The id is copied now, so a selection that changes before the job runs cannot redirect the
  // deletion.
  jobs::start_write_job(state.shared(),
                        [id = *state.selected_id] { return jobs_core::delete_entry_job(id); });
}

}  // namespace

// The entry is taken by value, since callers pass elements of the page's list, which a reload may
// replace while the dialog is open.
void open_word_dialog(const std::shared_ptr<PageState>& state, CustomDictionaryEntry entry) {
  const DisplayLanguage language = state->language;
  auto window = state->window.lock();
  // If the window is already gone, the dialog opens without a parent.
  GtkWindow* parent = window ? GTK_WINDOW(window->window) : nullptr;
  GtkWidget* dialog = adw_message_dialog_new(
      parent, text_of(language, word_dialog_heading(entry.roman())).c_str(), nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  GtkWidget* rows = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(rows), GTK_SELECTION_NONE);
  gtk_widget_add_css_class(rows, "boxed-list");
  GtkWidget* roman = entry_row(language, StringKey::i18n_dictionary_romanLabel, entry.roman());
  GtkWidget* hanji = entry_row(language, StringKey::i18n_dictionary_hanziLabel, entry.hanji());
  gtk_list_box_append(GTK_LIST_BOX(rows), roman);
  gtk_list_box_append(GTK_LIST_BOX(rows), hanji);
  adw_message_dialog_set_extra_child(ADW_MESSAGE_DIALOG(dialog), rows);

  AdwMessageDialog* message = ADW_MESSAGE_DIALOG(dialog);
  adw_message_dialog_add_response(message, "cancel",
                                  text_of(language, StringKey::i18n_common_cancel).c_str());
  adw_message_dialog_add_response(message, "save",
                                  text_of(language, StringKey::i18n_common_save).c_str());
  adw_message_dialog_set_response_appearance(message, "save", ADW_RESPONSE_SUGGESTED);
  // Enter in a field triggers this response, as both rows activate the default; while Save is
  // disabled, Enter does nothing.
  adw_message_dialog_set_default_response(message, "save");
  adw_message_dialog_set_close_response(message, "cancel");
  name_dialog_buttons(dialog);
  // Focus starts in the first field, and assistive tools are told so.
  gtk_window_set_focus(GTK_WINDOW(dialog), roman);

  auto* word = new WordDialog{state, dialog, roman, hanji, entry.id(), nullptr};
  // Both closures below hold the counter weakly. One is registered with the counter itself, and a
  // strong pointer there would let the counter keep itself alive.
  const std::shared_ptr<jobs::WatchedJobCounter> active_job = state->active_job;
  // The fields were filled before any handler was connected, so the first state is set by hand:
  // off for a new word, on for an existing one unless a job is running.
  update_save(*word, *active_job);
  // A save asked for while another write runs would be dropped with the typed word: Save waits
  // until the window's job ends.
  word->job_listener =
      active_job->listen([word, weak_job = std::weak_ptr<jobs::WatchedJobCounter>(active_job)] {
        if (auto job = weak_job.lock()) update_save(*word, *job);
      });
  signals::on(roman, "changed",
              [word, weak_job = std::weak_ptr<jobs::WatchedJobCounter>(active_job)] {
                if (auto job = weak_job.lock()) update_save(*word, *job);
              });
  // The handler's data owns the struct: GLib calls the deleter when the handler is disconnected,
  // at the latest with the dialog. on_response must therefore not delete it.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_response), word,
      [](gpointer data, GClosure*) { delete static_cast<WordDialog*>(data); }, GConnectFlags{});
  gtk_window_present(GTK_WINDOW(dialog));
}

void connect_word_actions(const std::shared_ptr<PageState>& state) {
  // The handlers sit on widgets that the page state refers to; a weak pointer keeps them from
  // prolonging the life of that state.
  const std::weak_ptr<PageState> weak = state;
  signals::on(state->add_button, "clicked", [weak] {
    // A default entry has an empty romanisation, which gives the "Add Word" heading and empty
    // fields.
    if (auto live = weak.lock()) open_word_dialog(live, CustomDictionaryEntry());
  });
  signals::on(state->edit_button, "clicked", [weak] {
    auto live = weak.lock();
    if (!live) return;
    // Null when nothing is selected, in which case the click does nothing.
    if (const CustomDictionaryEntry* selected = selected_entry(*live)) {
      open_word_dialog(live, *selected);
    }
  });
  // A C callback receives one plain pointer, so the weak pointer is placed on the heap and deleted
  // with the handler. The plus sign turns the lambda into the function pointer that G_CALLBACK can
  // cast.
  g_signal_connect_data(
      state->list, "row-activated", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow* row, gpointer data) {
        auto live = static_cast<std::weak_ptr<PageState>*>(data)->lock();
        // A row activation is ignored while a write runs, unlike Add and Edit, whose dialog opens
        // with Save disabled.
        if (!live || live->active_job->busy()) return;
        const int index = gtk_list_box_row_get_index(row);
        // The row's index is used as the position in entries, so rows must be listed in that
        // order. GTK gives -1 for a row outside a list, and the upper bound covers a list shorter
        // than the index.
        if (index < 0 || static_cast<std::size_t>(index) >= live->entries.size()) return;
        open_word_dialog(live, live->entries[static_cast<std::size_t>(index)]);
      }),
      new std::weak_ptr<PageState>(state),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<PageState>*>(data); },
      GConnectFlags{});
  signals::on(state->delete_button, "clicked", [weak] {
    if (auto live = weak.lock()) start_delete(*live);
  });
  signals::on(state->delete_all_button, "clicked", [weak] {
    if (auto live = weak.lock()) {
      // The job takes no arguments: it removes all words, whatever is selected or searched for.
      jobs::start_write_job(live, [] { return jobs_core::delete_all_job(); });
    }
  });
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
