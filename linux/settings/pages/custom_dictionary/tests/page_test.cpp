// The page in the real window: the list, searching, paging, selection and "Working…".
#include <gtest/gtest.h>

#include "desktop/core/engine/bridge.h"
#include "linux/settings/jobs/write_job.h"
#include "linux/settings/pages/custom_dictionary/tests/held_engine.h"
#include "linux/settings/pages/custom_dictionary/tests/page_window.h"
#include "linux/settings/tests/gtk_session.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {
namespace {

using linux_settings::testing::pump;
using linux_settings::testing::pump_until;
using namespace std::chrono_literals;
using Request = hoana::engine::UserDataRequest;

// Words the service can search: one syllable each.
std::vector<std::pair<std::string, std::string>> words(int count) {
  // The loop does not check count against this table, so count may be at most 24; the largest call
  // here asks for 21.
  static const char* const kSyllables[] = {"ka", "ki", "ku", "ke", "ko", "pa", "pi", "pu",
                                           "pe", "po", "ta", "ti", "tu", "te", "to", "sa",
                                           "si", "su", "se", "so", "la", "li", "lu", "le"};
  std::vector<std::pair<std::string, std::string>> out;
  // The number keeps each hanji distinct: words(2) gives ka with 字0 and ki with 字1.
  for (int i = 0; i < count; ++i) out.emplace_back(kSyllables[i], "字" + std::to_string(i));
  return out;
}

class CustomDictionaryPageWindow : public PageWindow {};

TEST_F(CustomDictionaryPageWindow, AnEmptyDictionaryInvitesTheFirstWord) {
  start();
  EXPECT_EQ(description(), "0");
  // An empty list still counts as one page, so both paging buttons are off.
  EXPECT_EQ(page_label(), "1 / 1");
  EXPECT_EQ(status(), "Tap + to add a custom word");
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Previous Page")));
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Next Page")));
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Edit Word")));
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Delete")));
  EXPECT_TRUE(gtk_widget_get_sensitive(button("Add Word")));
}

// The column headings name what the user types and what it finds.
TEST_F(CustomDictionaryPageWindow, TheHeadingsNameWhatIsTypedAndWhatItFinds) {
  start();
  struct Case {
    const char* language;
    std::vector<std::string> headings;
  };
  const Case cases[] = {
      {"tailo", {"Phah", "Tshu\u0113"}},
      {"hanji", {"\u62cd", "\u63e3"}},
      {"en", {"Romanization", "Hanji"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The window stays open through all three languages. Each pass rewrites the settings and runs
    // one poll by hand, so the headings have to change on the page already shown.
    home_.write_settings(std::string(R"({"revision": 1, "values": {"displayLanguage": ")") +
                         c.language + R"("}})");
    window::poll_settings_once(slots_->main);
    pump();
    std::vector<std::string> headings;
    // The matcher returns false for every widget, which turns the search into a walk over the
    // whole page; the headings are collected in tree order, and the null result is ignored.
    find_widget(page(), [&](GtkWidget* widget) {
      // The heading row is the one box of equal columns whose labels are headings.
      GtkWidget* parent = gtk_widget_get_parent(widget);
      if (GTK_IS_LABEL(widget) && gtk_widget_has_css_class(widget, "heading") &&
          GTK_IS_BOX(parent) && gtk_box_get_homogeneous(GTK_BOX(parent))) {
        headings.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
      }
      return false;
    });
    EXPECT_EQ(headings, c.headings);
  }
}

TEST_F(CustomDictionaryPageWindow, PagesTenAtATimeAndSearchesAfterTheLastKeystroke) {
  // 21 words make pages of 10, 10 and 1.
  seed(words(21));
  start();
  EXPECT_EQ(description(), "21");
  EXPECT_EQ(page_label(), "1 / 3");
  EXPECT_EQ(rows().size(), 10u);
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Previous Page")));

  click(button("Next Page"));
  ASSERT_TRUE(pump_until([&] { return page_label() == "2 / 3"; }));
  click(button("Next Page"));
  ASSERT_TRUE(pump_until([&] { return page_label() == "3 / 3"; }));
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Next Page")));
  // click emits the signal directly, so the handler runs although the button is insensitive. Had
  // this moved past the last page, the Previous below would lead back to 3 / 3 instead of 2 / 3.
  click(button("Next Page"));
  click(button("Previous Page"));
  ASSERT_TRUE(pump_until([&] { return page_label() == "2 / 3"; }));

  // Three keystrokes within the wait: one list request, for the last text, on the first page.
  HeldEngine engine;
  // None of the seeded syllables contains a z, so the final text matches nothing and "No results"
  // marks the end of the reload.
  for (const char* typed : {"z", "zz", "zzz"}) type_into(search(), typed);
  ASSERT_TRUE(pump_until([&] { return status() == "No results"; }))
      << description() << " " << page_label() << " " << rows().size() << " "
      << engine.seen(Request::kListCustomEntries);
  // A count of 3 here would mean that each keystroke had started its own request.
  EXPECT_EQ(engine.seen(Request::kListCustomEntries), 1);
  // While a search is active the description gives matches out of stored words; without one it
  // gives the total alone.
  EXPECT_EQ(description(), "0 / 21");
  EXPECT_EQ(page_label(), "1 / 1");

  // Typed and taken back within the wait: still one reload, for the empty text.
  type_into(search(), "zzzk");
  type_into(search(), "zzz");
  type_into(search(), "");
  ASSERT_TRUE(pump_until([&] { return description() == "21"; }));
  // The count runs on from the search above: one request then and one now.
  EXPECT_EQ(engine.seen(Request::kListCustomEntries), 2);
  EXPECT_EQ(page_label(), "1 / 3");
}

TEST_F(CustomDictionaryPageWindow, TheSelectionLastsWhileItsEntryIsShown) {
  seed(words(12));
  start();
  // Twelve words fill a page of ten and a page of two, so index 3 is on the first page and leaves
  // the list when the page turns.
  gtk_list_box_select_row(GTK_LIST_BOX(list()),
                          gtk_list_box_get_row_at_index(GTK_LIST_BOX(list()), 3));
  pump();
  EXPECT_TRUE(gtk_widget_get_sensitive(button("Edit Word")));
  EXPECT_TRUE(gtk_widget_get_sensitive(button("Delete")));

  click(button("Next Page"));
  ASSERT_TRUE(pump_until([&] { return page_label() == "2 / 2"; }));
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Edit Word")));
  click(button("Previous Page"));
  ASSERT_TRUE(pump_until([&] { return page_label() == "1 / 2"; }));
  // Coming back to the page shows the entry again but does not select it again: the selection was
  // dropped when the entry left the list.
  EXPECT_EQ(gtk_list_box_get_selected_row(GTK_LIST_BOX(list())), nullptr);
  EXPECT_FALSE(gtk_widget_get_sensitive(button("Delete")));
}

TEST_F(CustomDictionaryPageWindow, WorkingShowsOnlyForALongJobAndLocksTheControls) {
  seed(words(3));
  start();
  HeldEngine engine;
  // Holding the reset request keeps the delete-all job running until release, so the test decides
  // how long the job lasts.
  engine.hold(Request::kReset);
  // Read before the click, so a delay counted from here cannot end later than the one that starts
  // with the job.
  const auto clicked = std::chrono::steady_clock::now();
  click(delete_all());
  ASSERT_TRUE(pump_until([&] { return engine.waiting() == 1; }));
  // A condition that is never true simply runs the main loop for the full 200 ms, half of the
  // delay.
  pump_until([] { return false; }, 200ms);
  EXPECT_TRUE(linux_settings::testing::hidden_before(clicked, jobs::kWorkingDelay, [&] {
    return working();
  })) << "not before 400 ms";
  // The controls are locked together with the indicator, not at the start of the job, so a short
  // job does not make them flicker.
  EXPECT_TRUE(gtk_widget_get_sensitive(search()));
  ASSERT_TRUE(pump_until([&] { return working(); }, 2000ms));
  for (GtkWidget* control : {search(), button("Add Word"), row("Import Custom Words"),
                             row("Export Custom Words"), delete_all(), button("Next Page")}) {
    EXPECT_FALSE(gtk_widget_get_sensitive(control));
  }

  engine.release();
  // The rows disappear only when the released job has finished and the list has been read again;
  // the checks below rely on that.
  ASSERT_TRUE(wait_for_rows(0));
  EXPECT_FALSE(working());
  EXPECT_TRUE(gtk_widget_get_sensitive(search()));
  EXPECT_EQ(description(), "0");
  EXPECT_EQ(status(), "Tap + to add a custom word");
  EXPECT_EQ(toast(), "") << "deleting all words says nothing";

  // A job that ends at once never shows the indicator.
  click(delete_all());
  bool shown = false;
  // The comma expression remembers any sighting in shown and still yields false, so the loop runs
  // all 600 ms, past the 400 ms delay, and even a brief appearance is caught.
  pump_until([&] { return (shown = shown || working()), false; }, 600ms);
  EXPECT_FALSE(shown);
}

TEST_F(CustomDictionaryPageWindow, AFailedListKeepsTheRowsAndSaysWhy) {
  seed(words(2));
  start();
  {
    HeldEngine engine;
    // This entry answers every request with an empty string, which the page has to report as no
    // answer. The previous entry is kept and put back before the block ends, so later calls reach
    // it again.
    desktop_core::engine::bridge::Entry silent = [](std::string_view) { return std::string(); };
    const auto previous = desktop_core::engine::bridge::set_entry(silent);
    type_into(search(), "k");
    ASSERT_TRUE(wait_for_toast(
        "Could Not Read the Custom Dictionary — the engine did not answer customDictionaryList"));
    desktop_core::engine::bridge::set_entry(previous);
  }
  // The failed search changes neither rows nor count: both still come from the first list,
  // although the search field now holds "k".
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(description(), "2");
}

}  // namespace
}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
