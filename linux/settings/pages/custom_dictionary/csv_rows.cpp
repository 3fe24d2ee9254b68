// The import and export rows: a file chooser, then a write job with the chosen path. The
// chooser is GTK's native one, which without a portal shows GTK's own dialog.
#include <glib.h>

#include <string>
#include <utility>

#include "desktop/core/settings/custom_dictionary.h"
#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/custom_dictionary/chosen_file.h"
#include "linux/settings/pages/custom_dictionary/export_job.h"
#include "linux/settings/pages/custom_dictionary/page.h"
#include "linux/settings/pages/page_message.h"
#include "linux/settings/signals.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::pages::custom_dictionary {
namespace {

using desktop_core::settings::presentation::PageMessage;
using Weak = std::weak_ptr<PageState>;

// Gives nothing when GLib cannot tell the time or format it; export_name then puts "export" in the
// date's place.
std::optional<std::string> local_date() {
  GDateTime* now = g_date_time_new_now_local();
  if (now == nullptr) return std::nullopt;
  gchar* formatted = g_date_time_format(now, "%Y-%m-%d");
  g_date_time_unref(now);
  if (formatted == nullptr) return std::nullopt;
  std::string date = formatted;
  g_free(formatted);
  return date;
}

// The file is asked for only after an accept. Both the GFile and its path string are owned here
// and released before returning.
ChooserAnswer answer_of(GtkNativeDialog* chooser, int response) {
  ChooserAnswer answer;
  answer.accepted = response == GTK_RESPONSE_ACCEPT;
  if (!answer.accepted) return answer;
  GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
  if (file == nullptr) return answer;
  answer.has_file = true;
  // Null for a file without a local path, such as some remote locations; has_file is already true
  // then, so chosen_path reports a problem rather than a dismissal.
  if (char* path = g_file_get_path(file)) {
    answer.local_path = std::filesystem::path(path);
    g_free(path);
  }
  g_object_unref(file);
  return answer;
}

// What an open chooser carries to its answer. The weak pointer keeps a chooser left open from
// holding the page alive.
struct Choosing {
  Weak state;
  void (*chosen)(const std::shared_ptr<PageState>& state, const ChosenPath& chosen);
};

void on_chosen(GtkNativeDialog* chooser, int response, gpointer data) {
  // Copied because the original belongs to the signal connection and is deleted along with it,
  // while this handler still needs it after letting the chooser go.
  const Choosing choosing = *static_cast<Choosing*>(data);
  const ChosenPath chosen = chosen_path(answer_of(chooser, response));
  gtk_native_dialog_destroy(chooser);
  // The emission holds the chooser until this handler returns.
  g_object_unref(chooser);
  // Runs last, when the chooser is already gone; if the page went away in the meantime, the choice
  // is dropped.
  if (auto state = choosing.state.lock()) choosing.chosen(state, chosen);
}

// A problem is shown at once; a path starts the job unless a write job of the window began
// while the chooser was open (then the choice is dropped without a word).
void on_file_chosen(const std::shared_ptr<PageState>& state, const ChosenPath& chosen,
                    StringKey failed_title, jobs::WriteJob job(std::filesystem::path)) {
  if (const auto* problem = std::get_if<ChoiceProblem>(&chosen)) {
    show_page_message(state->window, PageMessage::Failure{failed_title, problem->detail},
                      state->language);
    return;
  }
  const auto* path = std::get_if<std::filesystem::path>(&chosen);
  // A null path means the chooser was dismissed. The busy check repeats the one in choose, since
  // another job can start between opening the chooser and its answer.
  if (path == nullptr || state->active_job->busy()) return;
  jobs::start_write_job(state, job(*path));
}

// The job owns its path, because it runs after the chooser's answer has been destroyed.
jobs::WriteJob import_csv(std::filesystem::path path) {
  return [path = std::move(path)] {
    return desktop_core::settings::custom_dictionary::import_job(path);
  };
}

jobs::WriteJob export_csv(std::filesystem::path path) {
  return [path = std::move(path)] { return export_job(path); };
}

// Opens the chooser and returns at once; the answer arrives later in on_chosen.
void choose(PageState& state, GtkFileChooserAction action, Choosing choosing) {
  // No chooser opens while a write job runs, as its choice could not be used.
  if (state.active_job->busy()) return;
  auto window = state.window.lock();
  // With the window gone the chooser simply has no parent, which GTK accepts.
  GtkWindow* parent = window ? GTK_WINDOW(window->window) : nullptr;
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    // Only saving proposes a name; GTK allows this call for the save action alone.
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), export_name(local_date()).c_str());
  }
  // Ours until its answer, which lets it go.
  g_signal_connect_data(
      chooser, "response", G_CALLBACK(on_chosen), new Choosing(std::move(choosing)),
      [](gpointer data, GClosure*) { delete static_cast<Choosing*>(data); }, GConnectFlags{});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

// Passed to choose as a plain function pointer, this adds the failure title and the job that set
// import apart from export.
void on_import_file_chosen(const std::shared_ptr<PageState>& state, const ChosenPath& chosen) {
  on_file_chosen(state, chosen, StringKey::i18n_common_importFailed, import_csv);
}

void on_export_file_chosen(const std::shared_ptr<PageState>& state, const ChosenPath& chosen) {
  on_file_chosen(state, chosen, StringKey::i18n_common_exportFailed, export_csv);
}

void connect_csv_rows(const std::shared_ptr<PageState>& state) {
  // The rows' handlers capture this weak pointer: a strong one would let the widgets keep the
  // state alive.
  const Weak weak = state;
  signals::on(state->import_row, "activated", [weak] {
    if (auto live = weak.lock()) {
      choose(*live, GTK_FILE_CHOOSER_ACTION_OPEN, {weak, on_import_file_chosen});
    }
  });
  signals::on(state->export_row, "activated", [weak] {
    if (auto live = weak.lock()) {
      choose(*live, GTK_FILE_CHOOSER_ACTION_SAVE, {weak, on_export_file_chosen});
    }
  });
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
