/*
 * Runs a page's write job in the background and brings its outcome back to the page.
 * start_write_job takes a token from the shared counter, starts the job and arms a timer;
 * finish_job later gives the token back. The token also ties the page to its job: the timer and
 * finish_job touch the page only while pending_job still equals it.
 */
#include "linux/settings/jobs/write_job.h"

#include <glib.h>

#include <utility>

#include "linux/settings/pages/page_message.h"

namespace hoana::linux_settings::jobs {
namespace {

struct WorkingTimer {
  std::weak_ptr<WriteJobPage> page;
  std::uint64_t token;
};

gboolean on_working_timer(gpointer data) {
  const auto* timer = static_cast<WorkingTimer*>(data);
  // The timer is not removed when the job ends. A job done after 100 ms has cleared pending_job,
  // so the tick at 400 ms does nothing.
  if (auto page = timer->page.lock(); page && page->pending_job == timer->token) {
    page->working = true;
    page->show_page();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

bool start_write_job(const std::shared_ptr<WriteJobPage>& page, WriteJob job) {
  const std::optional<std::uint64_t> token = page->active_job->begin();
  if (!token) return false;
  page->pending_job = token;
  page->working = false;

  FinishContext context{page->active_job, page->window,   page,
                        *token,           page->language, page->failed_title};
  run_in_background(std::move(job), [context = std::move(context)](Outcome<JobOutcome> outcome) {
    finish_job(context, std::move(outcome));
  });
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(kWorkingDelay.count()),
                     on_working_timer, new WorkingTimer{page, *token},
                     [](gpointer data) { delete static_cast<WorkingTimer*>(data); });
  return true;
}

void finish_job(const FinishContext& context, Outcome<JobOutcome> outcome) {
  // The counter is freed first and even when the page is gone; otherwise no later write could
  // start, including one begun from reload.
  context.active_job->end(context.token);
  const JobOutcome result =
      outcome ? std::move(*outcome)
              : JobOutcome{desktop_core::settings::presentation::PageMessage::Failure{
                               context.failed_title, kWriteDidNotFinish},
                           true};
  if (result.message) pages::show_page_message(context.window, *result.message, context.language);
  auto page = context.page.lock();
  if (!page || page->pending_job != context.token) return;
  page->pending_job.reset();
  page->working = false;
  if (result.reload) {
    page->reload();
  } else {
    page->show_page();
  }
}

}  // namespace hoana::linux_settings::jobs
