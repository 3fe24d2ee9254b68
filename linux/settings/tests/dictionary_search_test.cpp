/*
 * Tests the dictionary search page's logic without its widgets. A change of text either starts a
 * debounce with a new generation, clears the state or changes nothing; a timer and a finished
 * search hand their generation back, and an outdated one is ignored. Further tests cover the texts
 * of a row and the install step that searches share through one InstallOnce. Only the test with
 * two concurrent jobs needs the GTK session, because it waits by running the main loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/dictionary_search/search_job.h"
#include "linux/settings/pages/dictionary_search/search_state.h"
#include "linux/settings/tests/gtk_session.h"

namespace hoana::linux_settings::pages::dictionary_search {
namespace {

using namespace std::chrono_literals;
using DL = desktop_core::strings::DisplayLanguage;
using Source = DictionarySource;

// Builds a row from the parts that its texts are made of; the two remaining members of SearchRow
// stay empty.
SearchRow row(std::string roman, std::optional<std::string> hanji = std::nullopt,
              std::vector<Source> sources = {}) {
  DictionarySearchResult result;
  result.roman = std::move(roman);
  result.hanji = std::move(hanji);
  result.sources = std::move(sources);
  return {result, std::nullopt, std::nullopt};
}

TEST(DictionarySearchPageModel, OnlyTheLastChangeWithinTheWaitSearches) {
  SearchState state;
  // "a", then "ab" before the first timer fires: that timer finds a newer generation.
  const auto first = on_query_text(state, "a");
  const auto second = on_query_text(state, "ab");
  ASSERT_TRUE(std::holds_alternative<Debounce>(first));
  ASSERT_TRUE(std::holds_alternative<Debounce>(second));
  // The first timer still fires, but its generation was overtaken by "ab", so it yields no text to
  // search. The second yields "ab".
  EXPECT_EQ(search_due(state, std::get<Debounce>(first).generation), std::nullopt);
  EXPECT_EQ(search_due(state, std::get<Debounce>(second).generation), "ab");
  EXPECT_TRUE(std::holds_alternative<Unchanged>(on_query_text(state, "ab")));

  // Blank text clears at once: no timer of it searches and "No results" stays hidden.
  for (const char* blank : {"", "   ", "\u3000\t"}) {
    SCOPED_TRACE(blank);
    state.rows = {row("a")};
    // Taken before the change, this stands for a timer that is still running when the text is
    // cleared.
    const std::uint64_t before = state.generation;
    EXPECT_TRUE(std::holds_alternative<Cleared>(on_query_text(state, blank)));
    EXPECT_EQ(search_due(state, before), std::nullopt);
    EXPECT_TRUE(state.rows.empty());
    EXPECT_FALSE(state.searching);
    EXPECT_FALSE(shows_no_results(state));
  }

  // The query is kept as typed; the search gets it trimmed.
  const auto padded = on_query_text(state, "  tâi  ");
  EXPECT_EQ(search_due(state, std::get<Debounce>(padded).generation), "tâi");
  EXPECT_EQ(state.query, "  tâi  ");
}

TEST(DictionarySearchPageModel, OnlyTheCurrentGenerationsOutcomeCounts) {
  struct Case {
    const char* name;
    jobs::Outcome<SearchValue> outcome;
    std::optional<std::string> toast;
    // Starts from one old row. A successful search replaces it, even by nothing, while both
    // failures keep it and so expect 1.
    std::size_t rows_after;
  };
  const std::string title = "Could Not Read the Custom Dictionary \u2014 ";
  const Case cases[] = {
      {"rows", SearchValue{std::vector<SearchRow>{row("a"), row("b"), row("c")}}, std::nullopt, 3},
      {"none found", SearchValue{std::vector<SearchRow>{}}, std::nullopt, 0},
      {"unavailable", SearchValue{DictionariesUnavailable{}},
       title + "the dictionaries could not be loaded", 1},
      {"threw", std::unexpected(jobs::JobFailed{}), title + "the search did not finish", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchState state;
    state.rows = {row("old")};
    // Two changes give two generations. The outcome is first applied under the older one, which
    // must leave the old row and the searching flag alone, and then under the current one.
    const auto older = std::get<Debounce>(on_query_text(state, "ta"));
    const auto current = std::get<Debounce>(on_query_text(state, "tai"));
    EXPECT_FALSE(apply_outcome(state, older.generation, c.outcome).applied) << "stale";
    EXPECT_TRUE(state.searching);
    EXPECT_EQ(state.rows.size(), 1u);

    const Applied applied = apply_outcome(state, current.generation, c.outcome);
    EXPECT_TRUE(applied.applied);
    EXPECT_FALSE(state.searching);
    EXPECT_EQ(state.rows.size(), c.rows_after);
    std::optional<std::string> toast;
    if (applied.message) {
      toast =
          applied.message->title(DL::English) + " \u2014 " + *applied.message->detail(DL::English);
    }
    EXPECT_EQ(toast, c.toast);
    // "No results" belongs to a search that succeeded with no rows. After a failure the old row is
    // still there, so it stays hidden.
    EXPECT_EQ(shows_no_results(state), c.rows_after == 0);
  }
}

TEST(DictionarySearchPageModel, RowTitlesAndTagsShowEachTagOnceInSourceOrder) {
  struct Case {
    SearchRow row;
    const char* title;
    const char* subtitle;
  };
  // The third row has five sources but just two tags: a source given twice and sources that share
  // a tag add nothing new. The second row shows that markup characters stay as they are and that
  // no sources give an empty subtitle.
  const Case cases[] = {
      {row("Tâi-uân", "臺灣", {Source::Kautian}), "Tâi-uân  臺灣", "MOE Dict"},
      {row("a <b> & c"), "a <b> & c", ""},
      {row("Tâi", "臺", {Source::Khpoo, Source::Lkk, Source::Khiin, Source::Dev, Source::Lkk}),
       "Tâi  臺", "Supplementary Data \u00b7 Han-Roman"},
      {row("tshì", "試", {Source::Custom}), "tshì  試", "Custom Dictionary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(row_title(c.row.result), c.title);
    EXPECT_EQ(row_subtitle(c.row.result, DL::English), c.subtitle);
  }
  // Every source has a tag of its own language, supplementary ones sharing theirs.
  EXPECT_EQ(row_subtitle(row("x", {}, {Source::Custom}).result, DL::Hanji),
            desktop_core::strings::resolve_text(
                DL::Hanji,
                desktop_core::strings::generated::StringKey::i18n_dictionary_customDictionary));
}

TEST(DictionarySearchPageModel, AFailedInstallIsTriedAgainAndASucceededOneNever) {
  int calls = 0;
  bool works = false;
  // The calls add up as follows: `ensure` fails (1), the first search tries again and fails (2),
  // the second search succeeds (3), and the last `ensure` uses that success without a call.
  InstallOnce marker([&] {
    ++calls;
    return works;
  });
  EXPECT_FALSE(marker.ensure());
  EXPECT_EQ(search_job("", {}, marker), SearchValue{DictionariesUnavailable{}});
  EXPECT_EQ(calls, 2);
  works = true;
  EXPECT_EQ(search_job("", {}, marker), SearchValue{std::vector<SearchRow>{}});
  EXPECT_TRUE(marker.ensure());
  EXPECT_EQ(calls, 3);
}

// Two searches meet at the install: the second waits for the first and then searches, rather
// than calling the dictionaries unavailable.
TEST(DictionarySearchPageModel, ASecondJobWaitsForTheInstallAndGoesOn) {
  ASSERT_NE(testing::test_application(), nullptr);
  std::atomic<int> installs{0};
  std::atomic<bool> release{false};
  // Stays inside the install until the test sets `release`, so both jobs have time to meet there.
  // Both hold `marker` by reference, so it must outlive them; the wait for two outcomes sees to
  // that.
  InstallOnce marker([&] {
    ++installs;
    while (!release) std::this_thread::sleep_for(1ms);
    return true;
  });
  std::vector<SearchValue> outcomes;
  for (int i = 0; i < 2; ++i) {
    jobs::run_in_background(
        [&marker] { return search_job("", {}, marker); },
        [&](jobs::Outcome<SearchValue> outcome) { outcomes.push_back(outcome.value()); });
  }
  // Makes sure that one job is inside the install. The 100 ms after it let the second job reach
  // the marker too, so that the empty outcomes show both waiting.
  ASSERT_TRUE(testing::pump_until([&] { return installs == 1; }));
  testing::pump_until([] { return false; }, 100ms);
  EXPECT_TRUE(outcomes.empty()) << "both wait for the one install";
  release = true;
  ASSERT_TRUE(testing::pump_until([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(installs, 1);
  for (const SearchValue& value : outcomes) {
    EXPECT_EQ(value, SearchValue{std::vector<SearchRow>{}});
  }
}

}  // namespace
}  // namespace hoana::linux_settings::pages::dictionary_search
