#include "linux/settings/jobs/run_in_background.h"

#include <gio/gio.h>

namespace hoana::linux_settings::jobs::detail {
namespace {

void free_task(gpointer data) { delete static_cast<Task*>(data); }

void worker(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  auto* job = static_cast<Task*>(task_data);
  job->run();
  // The finished task travels back as the task's result; GLib frees it if nobody takes it.
  g_task_return_pointer(task, job, free_task);
}

void completion(GObject*, GAsyncResult* result, gpointer) {
  if (!G_IS_TASK(result)) g_error("sowlan-settings: a job finished without its task");
  std::unique_ptr<Task> job(static_cast<Task*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (job) job->finish();
}

}  // namespace

void start(std::unique_ptr<Task> task) {
  GTask* gtask = g_task_new(nullptr, nullptr, completion, nullptr);
  // No destroy notify: the worker hands the job on as the result, which owns it from then on.
  g_task_set_task_data(gtask, task.release(), nullptr);
  g_task_run_in_thread(gtask, worker);
  g_object_unref(gtask);
}

}  // namespace hoana::linux_settings::jobs::detail
