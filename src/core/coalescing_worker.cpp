#include "core/coalescing_worker.h"

#include <algorithm>
#include <system_error>

namespace railmate {

CoalescingWorker::CoalescingWorker(std::function<void()> job) : job_(std::move(job)) {}

CoalescingWorker::~CoalescingWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CoalescingWorker::request() {
  uint64_t covered = 0;
  {
    std::lock_guard lock(mutex_);
    covered = ++requested_;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { serve(); });
      } catch (const std::system_error&) {
      }
    }
    if (thread_.joinable()) {
      changed_.notify_all();
      return;
    }
  }
  job_();  // no thread could be started: done at once rather than never
  std::lock_guard lock(mutex_);
  served_ = std::max(served_, covered);
  changed_.notify_all();
}

void CoalescingWorker::wait() {
  std::unique_lock lock(mutex_);
  const uint64_t wanted = requested_;
  changed_.wait(lock, [&] { return served_ >= wanted; });
}

void CoalescingWorker::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || served_ < requested_; });
    if (served_ == requested_) return;  // ending, and nothing is left to do
    const uint64_t covered = requested_;
    lock.unlock();
    job_();
    lock.lock();
    served_ = covered;
    changed_.notify_all();
  }
}

}  // namespace railmate
