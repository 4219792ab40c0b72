#include "core/threads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <limits>
#include <system_error>
#include <thread>

#include "core/clock.h"

namespace railmate {

namespace {

// Threads of start_thread run one routine and own no objects that need events: their waits
// block rather than give the thread an event dispatcher of its own (costly to make), as a
// nested loop would.
thread_local bool waits_block = false;

}  // namespace

class WorkerThread {
 public:
  explicit WorkerThread(std::function<void()> routine)
      : finished_(std::make_shared<std::atomic<bool>>(false)),
        thread_([finished = finished_, routine = std::move(routine)] {
          waits_block = true;
          routine();
          *finished = true;
        }) {}

  ~WorkerThread() { release(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  bool finished() const { return *finished_; }

  // Waits for a thread whose routine is known to have returned, so nothing of it outlives
  // the caller's wait.
  void join_ended() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
      thread_.join();
    }
  }

  // Lets go of the thread: a finished one is joined, a running one goes on detached (it owns
  // its routine and its flag, so nothing it touches goes away with this object). True when the
  // thread had finished.
  bool release() {
    const bool done = finished();
    if (thread_.joinable()) {
      if (done && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
      } else {
        thread_.detach();
      }
    }
    return done;
  }

 private:
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

ThreadHandle start_thread(std::function<void()> routine) {
  try {
    return std::make_shared<WorkerThread>(std::move(routine));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

ThreadState thread_state(const ThreadHandle& thread) {
  if (!thread) {
    return ThreadState::Unknown;
  }
  return thread->finished() ? ThreadState::Finished : ThreadState::Running;
}

bool close_thread(ThreadHandle& thread) {
  if (!thread) {
    return false;
  }
  const bool finished = thread->release();
  thread.reset();
  return finished;
}

bool kill_thread(ThreadHandle& thread) {
  if (!thread) {
    return false;
  }
  thread->release();
  return true;
}

void Completion::finish() {
  std::lock_guard lock(mutex_);
  if (finished_) return;
  finished_ = true;
  // By name rather than by pointer: the queued call then shares no reference-counted slot object
  // between this thread and the loop's, which keeps thread checkers quiet about Qt's insides.
  if (loop_ != nullptr) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
  changed_.notify_all();
}

bool Completion::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool Completion::wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
  using std::chrono::steady_clock;
  if (QCoreApplication::instance() != nullptr && !waits_block && (!deadline || steady_clock::now() < *deadline)) {
    QEventLoop loop;
    QTimer limit;
    {
      std::lock_guard lock(mutex_);
      if (finished_) return true;
      loop_ = &loop;
    }
    if (deadline) {
      // Whole milliseconds rounded up, so the loop never ends before the deadline is due.
      const auto left_us = std::chrono::duration_cast<std::chrono::microseconds>(*deadline - steady_clock::now());
      limit.setSingleShot(true);
      limit.setTimerType(Qt::PreciseTimer);
      QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
      const int64_t left_ms = (left_us.count() + 999) / 1000;
      limit.start(static_cast<int>(std::clamp<int64_t>(left_ms, 0, std::numeric_limits<int>::max())));
    }
    loop.exec();
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
  }
  std::unique_lock lock(mutex_);
  if (deadline) return changed_.wait_until(lock, *deadline, [this] { return finished_; });
  changed_.wait(lock, [this] { return finished_; });
  return true;
}

namespace {

// Starts `routine` on a thread of its own and waits for it; false when the deadline came first
// (the worker then goes on detached). A thread that cannot be started counts as ended.
bool wait_for_worker(std::function<void()> routine, std::optional<std::chrono::steady_clock::time_point> deadline) {
  auto done = std::make_shared<Completion>();
  ThreadHandle thread = start_thread([done, routine = std::move(routine)] {
    routine();
    done->finish();
  });
  if (!thread) return true;
  const bool ended = done->wait(deadline);
  if (ended) thread->join_ended();
  close_thread(thread);
  return ended;
}

}  // namespace

WaitResult run_and_wait(const StopSource& stop, std::function<void()> routine) {
  if (stop.requested()) return WaitResult::Stopped;
  wait_for_worker(std::move(routine), std::nullopt);
  return stop.requested() ? WaitResult::Stopped : WaitResult::Done;
}

WaitResult run_and_wait(const Clock& clock, std::function<void()> routine) {
  return run_and_wait(clock.stop(), std::move(routine));
}

std::optional<WaitResult> run_and_wait_limited(const StopSource& stop, std::function<void()> routine,
                                               int64_t limit_ms) {
  if (stop.requested()) return WaitResult::Stopped;
  // Capped at what a timer can count (about 24.8 days), so the deadline cannot overflow.
  const int64_t capped_ms = std::clamp<int64_t>(limit_ms, 0, std::numeric_limits<int>::max());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(capped_ms);
  if (!wait_for_worker(std::move(routine), deadline)) return std::nullopt;
  return stop.requested() ? WaitResult::Stopped : WaitResult::Done;
}

}  // namespace railmate
