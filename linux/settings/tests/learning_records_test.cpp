/*
 * Checks the model behind the learning-records page with no widget or service running. The
 * functions under test take a RecordsState, which the helpers below build by hand, and either
 * derive texts and sensitivities from it or change it in place. Loading a list has two halves:
 * begin_reload hands out a request with a generation, and apply_list takes the outcome back under
 * that generation, so an answer that has been overtaken can be told from the current one. The
 * tests make up those outcomes themselves.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

#include "linux/settings/pages/learning_records/records_state.h"

namespace hoana::linux_settings::pages::learning_records {
namespace {

using DL = desktop_core::strings::DisplayLanguage;

// The text and romanisation are fixed, and the row test compares against exactly these two
// strings; only what the tests vary is a parameter.
LearningRecord record(std::int64_t id, std::int64_t count = 1, bool can_add = true,
                      LearningRecordKind kind = hoana::engine::LEARNING_RECORD_KIND_FREQUENCY) {
  LearningRecord r;
  r.set_id(id);
  r.set_text("臺灣");
  r.set_tl("Tâi-uân");
  r.set_count(count);
  r.set_kind(kind);
  r.set_can_add_to_custom_dictionary(can_add);
  return r;
}

// `shown` alone decides how many records are held, and nothing ties it to `matching` or `total`,
// so a caller picks numbers that fit together. Ids run up from 100: ten records get 100 to 109,
// which is why a later test can select 105.
RecordsState with(std::uint64_t total, std::uint64_t matching, std::uint64_t page,
                  std::size_t shown, std::string query = "") {
  RecordsState state;
  state.language = DL::English;
  state.total = total;
  state.matching = matching;
  state.page = page;
  state.query = std::move(query);
  for (std::size_t i = 0; i < shown; ++i) state.records.push_back(record(100 + i));
  return state;
}

TEST(LearningRecordsPageModel, TextsAndPagingFollowTheCounts) {
  struct Case {
    const char* name;
    RecordsState state;
    const char* description;
    const char* page_label;
    std::optional<std::string> status;
    bool previous;
    bool next;
  };
  // Ten records make a page: 21 matches need three pages, 20 need exactly two, and none still
  // reads as one. The page index counts from 0 and the label from 1, so index 2 is "3 / 3". The
  // description adds the total only when there is a query, and a single space counts as one.
  const Case cases[] = {
      {"nothing learned", with(0, 0, 0, 0), "0", "1 / 1", "Nothing Learned Yet", false, false},
      {"search finds none", with(25, 0, 0, 0, "x"), "0 / 25", "1 / 1", "No results", false, false},
      {"blank search is a search", with(25, 0, 0, 0, " "), "0 / 25", "1 / 1", "No results", false,
       false},
      {"first of three", with(21, 21, 0, 10), "21", "1 / 3", std::nullopt, false, true},
      {"last of three", with(21, 21, 2, 1), "21", "3 / 3", std::nullopt, true, false},
      {"exactly two pages", with(30, 20, 1, 10, "a"), "20 / 30", "2 / 2", std::nullopt, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(description(c.state), c.description);
    EXPECT_EQ(page_label(c.state), c.page_label);
    EXPECT_EQ(status_text(c.state), c.status);
    const Sensitivity idle = sensitivity(c.state, false);
    EXPECT_EQ(idle.previous, c.previous);
    EXPECT_EQ(idle.next, c.next);
    EXPECT_TRUE(idle.controls);
    EXPECT_EQ(sensitivity(c.state, true), Sensitivity{}) << "working: nothing acts";
  }

  // Index 2 is the last of three pages, so turning on is refused and turning back lands on 1.
  RecordsState state = with(21, 21, 2, 1);
  EXPECT_FALSE(turn_to_next(state));
  EXPECT_TRUE(turn_to_previous(state));
  EXPECT_EQ(state.page, 1u);
}

TEST(LearningRecordsPageModel, ActionsFollowTheSelectionOnThePage) {
  RecordsState state = with(3, 3, 0, 0);
  state.records = {record(1, 5, true), record(2, 5, false)};
  EXPECT_EQ(sensitivity(state, false).edit, false) << "nothing selected";
  state.selected_id = 2;
  const Sensitivity refused = sensitivity(state, false);
  EXPECT_TRUE(refused.edit);
  EXPECT_TRUE(refused.remove);
  EXPECT_FALSE(refused.add) << "the service would refuse it";
  state.selected_id = 1;
  EXPECT_TRUE(sensitivity(state, false).add);
  // The selection is kept as an id and looked up among the records held. No record here has id 9,
  // so the lookup gives null and removing stays off, although an id is set.
  state.selected_id = 9;
  EXPECT_EQ(selected_record(state), nullptr);
  EXPECT_FALSE(sensitivity(state, false).remove) << "selected but not on this page";

  // record_at takes a row position, not an id: with two rows, 0 and 1 are valid, and position 1
  // holds the record with id 2.
  EXPECT_EQ(record_at(state, -1), std::nullopt);
  EXPECT_EQ(record_at(state, 2), std::nullopt);
  EXPECT_EQ(record_at(state, 1)->id(), 2);
}

TEST(LearningRecordsPageModel, ChoicesStartOverAndOnlyTheNewestListCounts) {
  RecordsState state = with(30, 30, 2, 10);
  state.selected_id = 105;
  // A refused choice leaves the page at 2. An accepted one sets the kind, goes back to page 0 and
  // drops the selection, as the old page and record need not exist in the new list.
  EXPECT_FALSE(choose_kind(state, 2)) << "no such choice";
  EXPECT_FALSE(choose_kind(state, 0xFFFFFFFFu));
  EXPECT_EQ(state.page, 2u);
  EXPECT_TRUE(choose_kind(state, 1));
  EXPECT_EQ(state.kind, hoana::engine::LEARNING_RECORD_KIND_LEARNED_PHRASE);
  EXPECT_EQ(state.page, 0u);
  EXPECT_EQ(state.selected_id, std::nullopt);
  EXPECT_TRUE(choose_order(state, 1));
  EXPECT_EQ(state.order, hoana::engine::LEARNING_RECORD_ORDER_MOST_RECENT);

  // Typing several characters: only the last timer reloads, from the first page.
  state.page = 1;
  // Each changed text gives a ticket for its timer, and the same text again gives none. When the
  // timer for "t" fires its ticket has been overtaken, so the page stays at 1; the ticket for "ta"
  // is the newest and sends the page to 0.
  const auto t = on_search_text(state, "t");
  const auto ta = on_search_text(state, "ta");
  EXPECT_EQ(on_search_text(state, "ta"), std::nullopt);
  EXPECT_FALSE(search_due(state, *t));
  EXPECT_EQ(state.page, 1u);
  EXPECT_TRUE(search_due(state, *ta));
  EXPECT_EQ(state.page, 0u);

  state.selected_id = 3;
  // The second request outdates the first, so the first answer must change nothing: the total
  // stays 30 until the newer one brings 40.
  const ListRequest older = begin_reload(state);
  const ListRequest newer = begin_reload(state);
  EXPECT_EQ(newer.query.filter, "ta");
  LearningRecordPage page;
  page.records = {record(3), record(4)};
  page.page = 0;
  page.total = 40;
  page.matching_total = 2;
  EXPECT_FALSE(apply_list(state, older.generation, ListValue(page)).redraw) << "stale";
  EXPECT_EQ(state.total, 30u);
  const ListApplied applied = apply_list(state, newer.generation, ListValue(page));
  EXPECT_TRUE(applied.redraw);
  EXPECT_EQ(applied.message, std::nullopt);
  EXPECT_EQ(state.records.size(), 2u);
  EXPECT_EQ(state.selected_id, 3) << "still on the page";
  EXPECT_EQ(description(state), "2 / 40");

  // The service moved a page past the end back; the index follows, the selection goes.
  page.page = 3;
  page.records = {record(7)};
  EXPECT_TRUE(apply_list(state, begin_reload(state).generation, ListValue(page)).redraw);
  EXPECT_EQ(state.page, 3u);
  EXPECT_EQ(state.selected_id, std::nullopt);
}

// A load fails in two ways: the service answers with an error, whose text becomes the detail, or
// the job does not finish and the model supplies the text. Both ask for a redraw and carry a
// message, while the old records, page and total stay on show.
TEST(LearningRecordsPageModel, AFailedListKeepsThePageAndNamesWhy) {
  struct Case {
    jobs::Outcome<ListValue> outcome;
    const char* detail;
  };
  const Case cases[] = {
      {ListValue(std::unexpected("the engine did not answer learningRecordsList")),
       "the engine did not answer learningRecordsList"},
      {std::unexpected(jobs::JobFailed{}), "the load did not finish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    RecordsState state = with(12, 12, 1, 2);
    const ListApplied applied = apply_list(state, begin_reload(state).generation, c.outcome);
    EXPECT_TRUE(applied.redraw);
    ASSERT_TRUE(applied.message.has_value());
    EXPECT_EQ(applied.message->title(DL::English), "Could Not Read Learning Records");
    EXPECT_EQ(applied.message->detail(DL::English), c.detail);
    EXPECT_EQ(state.records.size(), 2u);
    EXPECT_EQ(state.page, 1u);
    EXPECT_EQ(state.total, 12u);
  }
}

TEST(LearningRecordsPageModel, RowTextsShowTheCountAsStoredAndNoDateWithoutAUse) {
  LearningRecord r = record(1, -3);
  r.set_last_used_ms(0);
  EXPECT_EQ(row_texts(r), (std::array<std::string, 4>{"Tâi-uân", "臺灣", "-3", ""}));
  // 1970-12-31 23:00 UTC: the next day in a zone east of UTC.
  r.set_last_used_ms((86400LL * 365 - 3600) * 1000);
  // POSIX counts TZ offsets westward, so CST-8 lies eight hours east of UTC and 23:00 there
  // becomes 07:00 on the next day.
  struct Zone {
    const char* tz;
    const char* date;
  };
  const char* before = std::getenv("TZ");
  // Copied because a later setenv may invalidate the pointer getenv gave. TZ belongs to the whole
  // process, so it has to be put back, or unset if it was not set, before other tests run.
  const std::string saved = before ? before : "";
  for (const Zone zone : {Zone{"UTC0", "1970-12-31"}, Zone{"CST-8", "1971-01-01"}}) {
    SCOPED_TRACE(zone.tz);
    ::setenv("TZ", zone.tz, 1);
    ::tzset();
    EXPECT_EQ(row_texts(r)[3], zone.date);
  }
  if (before) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(LearningRecordActionsModel, TheDialogOpensWithinItsRangeAndNotesTheCapForFrequencies) {
  struct Case {
    std::int64_t count;
    double shown;
  };
  // The count is clamped to 1 through 1000000 for the dialog: 0 and -5 open as 1, and 5000000
  // opens as 1000000.
  for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{42, 42}, Case{1000000, 1000000},
                       Case{5000000, 1000000}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(dialog_count(record(1, c.count)), c.shown);
  }
  EXPECT_TRUE(shows_cap_note(record(1)));
  EXPECT_FALSE(
      shows_cap_note(record(1, 1, true, hoana::engine::LEARNING_RECORD_KIND_LEARNED_PHRASE)));
}

}  // namespace
}  // namespace hoana::linux_settings::pages::learning_records
