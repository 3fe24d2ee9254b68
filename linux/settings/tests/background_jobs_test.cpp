/*
 * Checks how background work reports back to the settings window: the job counter, delivery of
 * outcomes on the main thread, message texts, and write jobs started from a page. Jobs run on
 * worker threads, while their outcomes wait for the main loop, so tests start a job and then pump
 * until a condition holds. The write job fixture opens a real window and uses release_ to hold a
 * job running for as long as a test needs. Pages must tolerate being dropped while their job still
 * runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "linux/settings/application.h"
#include "linux/settings/jobs/run_in_background.h"
#include "linux/settings/jobs/watched_job_counter.h"
#include "linux/settings/jobs/write_job.h"
#include "linux/settings/pages/page_message.h"
#include "linux/settings/tests/gtk_session.h"
#include "linux/settings/tests/settings_home.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::jobs {
namespace {

using desktop_core::settings::presentation::PageMessage;
using testing::pump;
using testing::pump_until;
using testing::toast_texts;
using namespace std::chrono_literals;

TEST(BackgroundJobsWatchedJobCounter, OneJobAtATimeWithListenersHearingEachChange) {
  WatchedJobCounter cell;
  std::vector<std::optional<std::uint64_t>> heard;
  auto listening = cell.listen([&] { heard.push_back(cell.token()); });

  EXPECT_EQ(cell.begin(), 1u);
  EXPECT_EQ(cell.begin(), std::nullopt) << "a second job while one runs";
  cell.end(7);  // not the running one
  EXPECT_EQ(cell.token(), 1u);
  cell.end(1);
  EXPECT_FALSE(cell.busy());
  EXPECT_EQ(cell.begin(), 2u) << "tokens are never reused";
  // The refused begin and the end with the wrong token add no entry: only begin, the matching end
  // and the next begin are heard, giving 1, none, 2.
  EXPECT_EQ(heard, (std::vector<std::optional<std::uint64_t>>{1, std::nullopt, 2}));

  listening.reset();
  cell.end(2);
  EXPECT_EQ(heard.size(), 3u) << "a dropped handle hears nothing";
}

class BackgroundJobs : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without an application.
  void SetUp() override { ASSERT_NE(testing::test_application(), nullptr); }
};

TEST_F(BackgroundJobs, OutcomesArriveOnTheMainThreadInFinishingOrder) {
  std::atomic<bool> second_done{false};
  std::vector<int> order;
  const auto main_thread = std::this_thread::get_id();
  std::vector<std::thread::id> ran_on;
  // This job waits for the second one's outcome handler to set second_done, so it must finish last
  // although it started first. The expected order is therefore 2, 1.
  run_in_background(
      [&] {
        while (!second_done) std::this_thread::sleep_for(1ms);
        ran_on.push_back(std::this_thread::get_id());
        return 1;
      },
      [&](Outcome<int> outcome) {
        EXPECT_EQ(std::this_thread::get_id(), main_thread);
        order.push_back(outcome.value());
      });
  run_in_background([] { return std::string("two"); },
                    [&](Outcome<std::string> outcome) {
                      EXPECT_EQ(outcome, "two");
                      order.push_back(2);
                      second_done = true;
                    });
  // The loop has not run since the jobs started, so even a finished job cannot have delivered yet.
  EXPECT_TRUE(order.empty()) << "never before a later loop iteration";
  ASSERT_TRUE(pump_until([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  EXPECT_NE(ran_on.at(0), main_thread);
}

TEST_F(BackgroundJobs, AThrowingJobGivesJobFailedAndTheProgramGoesOn) {
  std::vector<Outcome<int>> outcomes;
  auto keep = [&](Outcome<int> outcome) { outcomes.push_back(outcome); };
  run_in_background([]() -> int { throw std::runtime_error("disk on fire"); }, keep);
  // An int is no std::exception, so this passes only if the job runner catches any thrown type.
  run_in_background([]() -> int { throw 42; }, keep);
  ASSERT_TRUE(pump_until([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes[0], std::unexpected(JobFailed{}));
  EXPECT_EQ(outcomes[1], std::unexpected(JobFailed{}));
  // A further job shows that the two failures did not stop later work.
  run_in_background([] { return 3; }, keep);
  ASSERT_TRUE(pump_until([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(outcomes[2], 3);
}

TEST_F(BackgroundJobs, ADroppedPageIgnoresItsOutcome) {
  auto page = std::make_shared<int>(0);
  bool continued = false;
  run_in_background([] { return 5; },
                    [weak = std::weak_ptr<int>(page), &continued](Outcome<int> outcome) {
                      // Set before the lock, so the test can tell an outcome that found no page
                      // from one that never arrived.
                      continued = true;
                      if (auto live = weak.lock()) *live = outcome.value();
                    });
  std::weak_ptr<int> watched = page;
  page.reset();
  ASSERT_TRUE(pump_until([&] { return continued; }));
  // Neither the job nor its handler may have kept the page alive.
  EXPECT_TRUE(watched.expired());
}

TEST(BackgroundJobsMessages, TitleAndDetailJoinedByADash) {
  using DL = desktop_core::strings::DisplayLanguage;
  using desktop_core::strings::generated::StringKey;
  struct Case {
    PageMessage message;
    std::string expected;
  };
  // An empty detail still gets the dash and its trailing space, and markup characters such as
  // those in "a <b> & c" come through unescaped.
  const Case cases[] = {
      {PageMessage::Information{StringKey::i18n_dictionary_learningRecordGone},
       "This Record Is No Longer Stored"},
      {PageMessage::Failure{StringKey::i18n_dictionary_learningRecordsWriteFailed, ""},
       "Could Not Change the Learning Record \u2014 "},
      {PageMessage::Failure{StringKey::i18n_desktop_customDictReadFailed, "a <b> & c"},
       "Could Not Read the Custom Dictionary \u2014 a <b> & c"},
      {PageMessage::NotUtf8{}, "Import failed \u2014 This file is not UTF-8 text."},
      {PageMessage::ImportResult{3, 1}, "Import Complete \u2014 Imported 3, skipped 1"},
      {PageMessage::ImportCutShort{500, "No space left on device"},
       "Import failed \u2014 Imported 500; the rest could not be imported: No space left on "
       "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(pages::page_message_text(c.message, DL::English), c.expected);
  }
}

// A page of a window whose write jobs are counted.
class CountingPage : public WriteJobPage {
 public:
  using WriteJobPage::WriteJobPage;
  // Records the working flag at each redraw, so the vector tells whether the indicator was ever
  // shown and not just its last state.
  void show_page() override { shown_working.push_back(working); }
  void reload() override { ++reloads; }
  std::vector<bool> shown_working;
  int reloads = 0;
};

class BackgroundWriteJobs : public BackgroundJobs {
 protected:
  void SetUp() override {
    BackgroundJobs::SetUp();
    std::string message;
    ASSERT_EQ(run_command_line(testing::test_application(), {"sowlan-settings"}, slots_, message),
              0);
    // Tests start only once the window is really on screen.
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(slots_->main->window); }));
    page_ = std::make_shared<CountingPage>(
        slots_->main->active_job, slots_->main, desktop_core::strings::DisplayLanguage::English,
        desktop_core::strings::generated::StringKey::i18n_dictionary_learningRecordsWriteFailed);
  }
  void TearDown() override {
    // A held job loops until this is set, so it comes before the wait; otherwise the counter would
    // stay busy. The job also reads this fixture's members, so it has to end before they are
    // destroyed.
    release_ = true;
    pump_until([&] { return !slots_->main->active_job->busy(); });
    gtk_window_destroy(GTK_WINDOW(slots_->main->window));
    slots_->main.reset();
    pump();
  }
  // The loop runs on the worker thread, which leaves the main loop free to draw and fire timers
  // meanwhile.
  WriteJob held_job(JobOutcome outcome = {}) {
    return [this, outcome] {
      while (!release_) std::this_thread::sleep_for(1ms);
      return outcome;
    };
  }
  std::vector<std::string> toasts() { return toast_texts(slots_->main->toast_overlay); }

  // Declared first, so it is set up before the window state and destroyed after it.
  testing::SettingsHome home_;
  std::shared_ptr<window::WindowSlots> slots_ = std::make_shared<window::WindowSlots>();
  std::shared_ptr<CountingPage> page_;
  // Atomic because the test thread sets it while a worker polls it.
  std::atomic<bool> release_{false};
};

TEST_F(BackgroundWriteJobs, AHeldJobShowsWorkingLateAndDropsASecondJob) {
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(start_write_job(page_, held_job()));
  EXPECT_EQ(page_->pending_job, slots_->main->active_job->token());
  EXPECT_FALSE(start_write_job(page_, [] { return JobOutcome{}; }))
      << "the window runs one write job at a time";
  pump_until([] { return false; }, 200ms);
  EXPECT_TRUE(testing::hidden_before(started, kWorkingDelay, [&] {
    return !page_->shown_working.empty();
  })) << "no indicator before the delay";
  ASSERT_TRUE(pump_until([&] { return page_->working; }));
  // One redraw so far, with the flag on: starting the job does not redraw by itself.
  EXPECT_EQ(page_->shown_working, std::vector<bool>{true});

  release_ = true;
  ASSERT_TRUE(pump_until([&] { return page_->reloads == 1; }));
  EXPECT_FALSE(page_->working);
  EXPECT_EQ(page_->pending_job, std::nullopt);
  EXPECT_FALSE(slots_->main->active_job->busy());
  // A default JobOutcome carries no message and asks for a reload, hence one reload and no toast.
  EXPECT_TRUE(toasts().empty());
}

TEST_F(BackgroundWriteJobs, AQuickJobNeverShowsWorkingAndMayAskOnlyARedraw) {
  release_ = true;
  // The false asks for a redraw in place of a reload.
  ASSERT_TRUE(start_write_job(page_, held_job(JobOutcome{std::nullopt, false})));
  ASSERT_TRUE(pump_until([&] { return !page_->shown_working.empty(); }));
  // Keeps pumping after the outcome to catch an indicator that arrives late; it would add a second
  // entry to shown_working.
  pump_until([] { return false; }, 500ms);
  EXPECT_EQ(page_->shown_working, std::vector<bool>{false});
  EXPECT_EQ(page_->reloads, 0);
}

TEST_F(BackgroundWriteJobs, AThrowingJobEndsInTheDidNotFinishToastAndAReload) {
  ASSERT_TRUE(start_write_job(page_, []() -> JobOutcome { throw std::bad_alloc(); }));
  ASSERT_TRUE(pump_until([&] { return page_->reloads == 1; }));
  // The title comes from the failure key given to the page in SetUp; the detail is a fixed text,
  // not the exception's own.
  EXPECT_EQ(toasts(),
            std::vector<std::string>{
                "Could Not Change the Learning Record \u2014 the operation did not finish"});
  EXPECT_FALSE(slots_->main->active_job->busy());
}

TEST_F(BackgroundWriteJobs, AGonePageStillGetsItsToastButNothingElse) {
  ASSERT_TRUE(start_write_job(
      page_,
      held_job(JobOutcome{
          PageMessage::Information{
              desktop_core::strings::generated::StringKey::i18n_dictionary_learningRecordGone},
          true})));
  // Dropped while the job is still held, so the outcome surely finds no page.
  page_.reset();
  release_ = true;
  ASSERT_TRUE(pump_until([&] { return !toasts().empty(); }));
  EXPECT_EQ(toasts(), std::vector<std::string>{"This Record Is No Longer Stored"});
  // The counter must be freed without the page too, or the window would refuse every later write
  // job.
  EXPECT_FALSE(slots_->main->active_job->busy());
}

}  // namespace
}  // namespace hoana::linux_settings::jobs
