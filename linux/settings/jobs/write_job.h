// The start and finish of a data page's write job: one at a time per window, the "Working…"
// indicator only when it runs long, one toast for its outcome and a reload afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/core/settings/job_outcome.h"
#include "desktop/core/strings/display_language.h"
#include "desktop/core/strings/generated.h"
#include "linux/settings/jobs/run_in_background.h"
#include "linux/settings/jobs/watched_job_counter.h"

namespace hoana::linux_settings::window {
struct WindowState;
}

namespace hoana::linux_settings::jobs {

using desktop_core::settings::JobOutcome;
using desktop_core::strings::DisplayLanguage;
using desktop_core::strings::generated::StringKey;

// A job that ran this long shows the page's "Working…" indicator until it ends.
inline constexpr std::chrono::milliseconds kWorkingDelay{400};

// The detail of the toast for a write job that threw.
inline constexpr const char* kWriteDidNotFinish = "the operation did not finish";

using WriteJob = std::move_only_function<JobOutcome()>;

// What a data page's state shares with its write jobs. Main thread only.
class WriteJobPage {
 public:
  WriteJobPage(std::shared_ptr<WatchedJobCounter> job_cell,
               std::weak_ptr<window::WindowState> owner, DisplayLanguage page_language,
               StringKey title_if_failed)
      : active_job(std::move(job_cell)),
        window(std::move(owner)),
        language(page_language),
        failed_title(title_if_failed) {}
  virtual ~WriteJobPage() = default;
  WriteJobPage(const WriteJobPage&) = delete;
  WriteJobPage& operator=(const WriteJobPage&) = delete;

  // Redraws every widget from the state; starts no job.
  virtual void show_page() = 0;
  // Starts the page's list job.
  virtual void reload() = 0;

  std::shared_ptr<WatchedJobCounter> active_job;
  std::weak_ptr<window::WindowState> window;
  DisplayLanguage language;
  // The toast title of a job that threw.
  StringKey failed_title;
  std::optional<std::uint64_t> pending_job;
  bool working = false;
};

// What a job's completion needs; the page is held weakly.
struct FinishContext {
  std::shared_ptr<WatchedJobCounter> active_job;
  std::weak_ptr<window::WindowState> window;
  std::weak_ptr<WriteJobPage> page;
  std::uint64_t token = 0;
  DisplayLanguage language = DisplayLanguage::Hanji;
  StringKey failed_title{};
};

// Runs `job` unless a write job of the window runs (then it is dropped without a word); gives
// whether it started.
bool start_write_job(const std::shared_ptr<WriteJobPage>& page, WriteJob job);

// Frees the window's job cell, shows the outcome's message and reloads or redraws the page when
// this job is still its pending one.
void finish_job(const FinishContext& context, Outcome<JobOutcome> outcome);

}  // namespace hoana::linux_settings::jobs
