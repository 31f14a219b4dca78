// Background work answered through GTK's main loop: the worker's end and the time limit
// are two sources of the main context, and the first of them to run answers.
#include <glib.h>

#include <memory>
#include <utility>

#include "platform/background_work.h"
#include "platform/thread.h"

namespace platform {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void(bool)> done;
  bool answered = false;  // main thread only
  guint timer = 0;        // main thread only
};

using SharedJob = std::shared_ptr<Job>;

void Answer(Job& job, bool finished) {
  if (job.answered) return;
  job.answered = true;
  auto done = std::move(job.done);
  done(finished);
}

gboolean Finished(gpointer data) {
  Job& job = **static_cast<SharedJob*>(data);
  if (job.timer != 0) {
    const guint timer = job.timer;
    job.timer = 0;
    g_source_remove(timer);
  }
  Answer(job, true);
  return G_SOURCE_REMOVE;
}

gboolean TimedOut(gpointer data) {
  Job& job = **static_cast<SharedJob*>(data);
  job.timer = 0;
  Answer(job, false);
  return G_SOURCE_REMOVE;
}

void Release(gpointer data) { delete static_cast<SharedJob*>(data); }

void RunWork(void* data) {
  auto* job = static_cast<SharedJob*>(data);
  (*job)->work();
  // g_idle_add_full may be called from any thread; the source keeps the job.
  g_idle_add_full(G_PRIORITY_DEFAULT, Finished, job, Release);
}

}  // namespace

void RunInBackground(std::function<void()> work, unsigned limitMs, std::function<void(bool finished)> done) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->done = std::move(done);
  auto* forWorker = new SharedJob(job);
  job->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, limitMs, TimedOut, new SharedJob(job), Release);
  if (!StartThread(RunWork, forWorker, "background")) {
    delete forWorker;
    g_source_remove(job->timer);
    job->timer = 0;
    Answer(*job, false);
  }
}

}  // namespace platform
