// Import and export through the real file chooser, GTK's own without a portal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "desktop/core/engine/user_data.h"
#include "linux/settings/pages/custom_dictionary/chosen_file.h"
#include "linux/settings/pages/custom_dictionary/export_job.h"
#include "linux/settings/pages/custom_dictionary/tests/held_engine.h"
#include "linux/settings/pages/custom_dictionary/tests/page_window.h"
#include "linux/settings/tests/gtk_session.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {
namespace {

namespace fs = std::filesystem;
using linux_settings::testing::pump;
using linux_settings::testing::pump_until;
using linux_settings::testing::read_file;
using linux_settings::testing::TempDir;
using linux_settings::testing::write_file;
using namespace std::chrono_literals;
using Request = hoana::engine::UserDataRequest;
using desktop_core::settings::JobOutcome;
using desktop_core::settings::presentation::PageMessage;
using desktop_core::strings::generated::StringKey;

// Drives the file chooser as a user would, in two steps: open_chooser() activates a row and waits
// for the dialog, then choose() answers it. An ASSERT that fails inside choose() ends only
// choose(), not the test that called it, so the tests also check the outcome themselves.
class CsvWindow : public PageWindow {
 protected:
  // Looked up again on each call and null while no chooser is shown, so tests can check for its
  // absence as well as its presence.
  GtkWidget* chooser() const { return shown_dialog(GTK_TYPE_FILE_CHOOSER_DIALOG); }

  // Activates the row and waits for its chooser.
  GtkWidget* open_chooser(std::string_view row_title) {
    g_signal_emit_by_name(row(row_title), "activated");
    // The result of the wait is not checked here: if no dialog appears in time the caller gets
    // null, and its own ASSERT_NE reports that.
    pump_until([&] { return chooser() != nullptr; });
    return chooser();
  }

  // Chooses `path` in the open chooser as a user would: picked in the list to open, typed
  // whole as the name to save.
  void choose(const fs::path& path) {
    GtkWidget* dialog = chooser();
    ASSERT_NE(dialog, nullptr);
    if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // The whole path goes in as the name, so the target folder need not be the one the chooser
      // opened in.
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), path.c_str());
    } else {
      GFile* file = g_file_new_for_path(path.c_str());
      ASSERT_TRUE(gtk_file_chooser_set_file(GTK_FILE_CHOOSER(dialog), file, nullptr));
      // g_file_new_for_path() hands over a reference, and the chooser does not take it.
      g_object_unref(file);
    }
    // The chooser takes a file in through the main loop, not at once. Accepting before it reports
    // the path could answer with no file or with an earlier one.
    ASSERT_TRUE(pump_until([&] { return chosen(dialog) == path; })) << chosen(dialog);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    pump();
    // Saving over a file asks first; the user replaces it.
    if (pump_until([&] { return replace_question() != nullptr; }, 300ms)) {
      // A choice that raises no question, such as an import, lets the wait above run out after 300
      // ms and skips this.
      gtk_dialog_response(GTK_DIALOG(replace_question()), GTK_RESPONSE_ACCEPT);
      pump();
    }
  }

  // The question is a toplevel of its own that the chooser gives no pointer to, so it is found by
  // its text. That ties the tests to GTK's English messages. Null means no such question is
  // visible.
  static GtkWidget* replace_question() {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
      auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
      // The model returns a new reference. It is dropped at once because GTK keeps its toplevels
      // alive, so the pointer returned below is borrowed.
      g_object_unref(window);
      if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
      gchar* text = nullptr;
      g_object_get(window, "text", &text, nullptr);
      const bool asks = text != nullptr &&
                        std::string_view(text).find("already exists") != std::string_view::npos;
      // g_object_get() copies string properties, so the text is freed on both paths, after the
      // search and before the return.
      g_free(text);
      if (asks) return window;
    }
    return nullptr;
  }

  // Gives an empty string both when nothing is chosen and when the file has no local path, so
  // choose() can keep comparing until the real path appears.
  static std::string chosen(GtkWidget* dialog) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    if (file == nullptr) return "";
    char* path = g_file_get_path(file);
    g_object_unref(file);
    std::string text = path == nullptr ? "" : path;
    g_free(path);
    return text;
  }

  // Each test gets its own fixture object and so its own folder. The export test relies on this
  // when it expects a single file there.
  TempDir files_;
};

// Subclasses with no additions, so that imports and exports report under separate suite names.
class CsvImportWindow : public CsvWindow {};
class CsvExportWindow : public CsvWindow {};

// The first two of the five rows repeat the seeded words, so 5 - 2 = 3 are added, 2 are skipped,
// and the dictionary ends with 2 + 3 = 5.
TEST_F(CsvImportWindow, NewWordsAreAddedAndStoredOnesSkipped) {
  seed({{"ka", "家"}, {"ki", "枝"}});
  write_file(files_ / "words.csv", "ka,家\nki,枝\nku,龜\nke,雞\nko,歌\n");
  start();
  ASSERT_NE(open_chooser("Import Custom Words"), nullptr);
  choose(files_ / "words.csv");
  ASSERT_TRUE(wait_for_toast("Import Complete — Imported 3, skipped 2"));
  ASSERT_TRUE(pump_until([&] { return description() == "5"; }));
}

TEST_F(CsvImportWindow, EachRefusedFileSaysWhyAndTheListReloads) {
  // One byte more than 5 MB counted as 5 * 1024 * 1024, that is 5,242,881 bytes.
  write_file(files_ / "big.csv", std::string(5 * 1024 * 1024 + 1, 'a'));
  // In UTF-8 the byte ED must be followed by a continuation byte, which '-' is not, and FF cannot
  // occur at all.
  write_file(files_ / "latin1.csv", "b\xed-hun,\xff\n");
  // Both rows have a separator but two empty fields.
  write_file(files_ / "nothing.csv", ",\n,\n");
  // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so the
  // job has to refuse it without hanging.
  ASSERT_EQ(::mkfifo((files_ / "fifo").c_str(), 0600), 0);
  fs::create_directories(files_ / "folder");
  struct Case {
    const char* file;
    const char* toast;
  };
  const Case cases[] = {
      {"big.csv", "Import failed — file is larger than 5 MB"},
      {"latin1.csv", "Import failed — This file is not UTF-8 text."},
      {"nothing.csv", "Import failed — no usable rows in the file"},
      {"fifo", "Import failed — could not read the file: not a regular file"},
  };
  start();
  // Nothing is held in this test; the engine's hand only counts requests.
  HeldEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Read before the import, since the count keeps growing over the cases and only an increase
    // proves this reload.
    const int lists = engine.seen(Request::kListCustomEntries);
    ASSERT_NE(open_chooser("Import Custom Words"), nullptr);
    choose(files_ / c.file);
    ASSERT_TRUE(wait_for_toast(c.toast)) << toast();
    EXPECT_TRUE(pump_until([&] { return engine.seen(Request::kListCustomEntries) > lists; }))
        << "the list reloads after every import";
    dismiss_toast();
  }
  // The big file and the FIFO are refused before the engine is asked, which leaves latin1.csv and
  // nothing.csv as the two requests.
  EXPECT_EQ(engine.seen(Request::kImportCustomCsv), 2) << "the too-large file is never sent";
  EXPECT_EQ(description(), "0");
}

TEST_F(CsvImportWindow, ChoicesAreDroppedWhileAWriteJobRuns) {
  seed({{"ka", "家"}});
  write_file(files_ / "words.csv", "ku,龜\n");
  start();
  HeldEngine engine;
  // A chooser opened while idle, answered while a job runs: the choice is dropped.
  ASSERT_NE(open_chooser("Import Custom Words"), nullptr);
  // Held before the click, so the request cannot slip through before the hold is in place.
  engine.hold(Request::kReset);
  g_signal_emit_by_name(delete_all(), "clicked");
  // Once the request waits in the entry the job is certainly running, and only then is the open
  // chooser answered.
  ASSERT_TRUE(pump_until([&] { return engine.waiting() == 1; }));
  choose(files_ / "words.csv");

  // While it runs, neither row opens a chooser.
  for (const char* title : {"Import Custom Words", "Export Custom Words"}) {
    g_signal_emit_by_name(row(title), "activated");
    // The condition is never true, so this runs the main loop for the full 100 ms and gives an
    // unwanted chooser time to appear.
    pump_until([] { return false; }, 100ms);
    EXPECT_EQ(chooser(), nullptr) << title;
  }
  engine.release();
  ASSERT_TRUE(pump_until([&] { return description() == "0"; }));
  // Again a full 100 ms, so that a choice merely postponed until the job ended would show up as an
  // import or a toast.
  pump_until([] { return false; }, 100ms);
  EXPECT_EQ(engine.seen(Request::kImportCustomCsv), 0);
  EXPECT_EQ(toast(), "");
}

TEST_F(CsvExportWindow, ProposesTheDatedNameAndReplacesTheChosenFile) {
  seed({{"tâi-gí", "台語"}, {"a,b", "\"引\""}});
  // Far longer than the two exported words, so a size below 10000 later shows that the file was
  // replaced.
  write_file(files_ / "out.csv", std::string(10000, 'o'));
  start();
  GtkWidget* dialog = open_chooser("Export Custom Words");
  ASSERT_NE(dialog, nullptr);
  GDateTime* now = g_date_time_new_now_local();
  gchar* date = g_date_time_format(now, "%Y-%m-%d");
  gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
  // Checked before choose() types its own path over the proposed name.
  EXPECT_EQ(std::string(name), export_name(std::string_view(date)));
  g_free(name);
  g_free(date);
  g_date_time_unref(now);

  HeldEngine engine;
  choose(files_ / "out.csv");
  // A finished export shows no toast, so the shrinking file is the sign to wait for.
  ASSERT_TRUE(pump_until([&] { return read_file(files_ / "out.csv").size() < 10000; }, 5000ms))
      << engine.seen(Request::kExportCustomCsv) << " " << toast();
  const std::string csv = read_file(files_ / "out.csv");
  EXPECT_NE(csv.find("tâi-gí,台語"), std::string::npos) << csv;
  // The comma forces quotes around the first field. In the second each inner quote is doubled and
  // the field wrapped, which makes three quotes on either side of 引.
  EXPECT_NE(csv.find("\"a,b\",\"\"\"引\"\"\""), std::string::npos) << csv;
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(files_.path())) {
    names.push_back(item.path().filename());
  }
  EXPECT_EQ(names, std::vector<std::string>{"out.csv"});
  pump_until([] { return false; }, 100ms);
  EXPECT_EQ(toast(), "") << "a finished export says nothing";
}

// The chooser lets no one pick a folder that is a file; the job refuses it all the same.
TEST_F(CsvExportWindow, AFailedExportSaysWhereLeavesNothingAndDoesNotReload) {
  seed({{"ka", "家"}});
  write_file(files_ / "plain", "a file, not a directory");
  // Root ignores mode bits: a directory that is a file refuses everyone.
  const auto failed = export_job(files_ / "plain" / "out.csv");
  ASSERT_TRUE(failed.message);
  const auto* failure = std::get_if<PageMessage::Failure>(&failed.message->kind());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->title, StringKey::i18n_common_exportFailed);
  // The job picks the temporary name at random, so its six characters are matched by a pattern.
  // Error 20 is ENOTDIR on Linux.
  const std::regex expected("Not a directory \\(os error 20\\) at path \"" +
                            (files_ / "plain").string() +
                            "/\\.hoana-export-[A-Za-z0-9]{6}\\.tmp\"");
  EXPECT_TRUE(std::regex_match(failure->detail, expected)) << failure->detail;
  // An export changes no stored word, so the list has nothing to reload.
  EXPECT_FALSE(failed.reload);
  EXPECT_EQ(read_file(files_ / "plain"), "a file, not a directory");

  // An empty dictionary writes what the service gives for it, and says nothing.
  ASSERT_TRUE(desktop_core::engine::user_data::delete_all_custom_entries());
  write_file(files_ / "empty.csv", "old words");
  EXPECT_EQ(export_job(files_ / "empty.csv"), (JobOutcome{std::nullopt, false}));
  EXPECT_EQ(read_file(files_ / "empty.csv"), *desktop_core::engine::user_data::export_custom_csv());
}

}  // namespace
}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
