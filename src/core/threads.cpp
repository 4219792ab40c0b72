#include "core/threads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace railmate {

class WorkerThread {
 public:
  explicit WorkerThread(std::function<void()> routine)
      : finished_(std::make_shared<std::atomic<bool>>(false)),
        thread_([finished = finished_, routine = std::move(routine)] {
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

namespace {

// What the waiting thread and the worker share. The waiter registers its event loop here and
// removes it before the loop goes away, so a worker that ends late never reaches a dead loop.
struct WaitState {
  std::mutex mutex;
  std::condition_variable ended;
  QEventLoop* loop = nullptr;
  bool done = false;

  void mark_done() {
    std::lock_guard lock(mutex);
    done = true;
    if (loop != nullptr) {
      QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    ended.notify_all();
  }
};

bool wait_for_worker(std::function<void()> routine, std::optional<int64_t> limit_ms) {
  auto state = std::make_shared<WaitState>();
  ThreadHandle thread = start_thread([state, routine = std::move(routine)] {
    routine();
    state->mark_done();
  });
  if (!thread) {
    return false;
  }
  if (QCoreApplication::instance() == nullptr) {
    // No event loop to keep running: a plain blocking wait does the same.
    std::unique_lock lock(state->mutex);
    if (limit_ms) {
      state->ended.wait_for(lock, std::chrono::milliseconds(*limit_ms), [&] { return state->done; });
    } else {
      state->ended.wait(lock, [&] { return state->done; });
    }
  } else {
    QEventLoop loop;
    QTimer limit;
    {
      std::lock_guard lock(state->mutex);
      if (!state->done) {
        state->loop = &loop;
      }
    }
    if (state->loop != nullptr) {
      if (limit_ms) {
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(static_cast<int>(std::clamp<int64_t>(*limit_ms, 0, std::numeric_limits<int>::max())));
      }
      loop.exec();
      std::lock_guard lock(state->mutex);
      state->loop = nullptr;
    }
  }
  bool done = false;
  {
    std::lock_guard lock(state->mutex);
    done = state->done;
  }
  if (done) {
    thread->join_ended();
  }
  close_thread(thread);
  return done;
}

}  // namespace

void run_and_wait(std::function<void()> routine) {
  wait_for_worker(std::move(routine), std::nullopt);
}

bool run_and_wait_limited(std::function<void()> routine, int64_t limit_ms) {
  return wait_for_worker(std::move(routine), limit_ms);
}

}  // namespace railmate
