#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace railmate {

// Runs one job on a thread of its own each time it is asked to, folding the requests that come
// while the job runs or waits into one more run: the job does what the newest request wants
// (say, writes the newest state). The thread starts at the first request, so an owner that never
// asks costs none. Destroying the worker runs what was asked for and then ends the thread.
class CoalescingWorker {
 public:
  explicit CoalescingWorker(std::function<void()> job);
  ~CoalescingWorker();
  CoalescingWorker(const CoalescingWorker&) = delete;
  CoalescingWorker& operator=(const CoalescingWorker&) = delete;

  // Has the job run soon; returns at once. When no thread can be started the job runs here.
  void request();

  // Blocks until a run that began after every request made before this call has ended. Never
  // called from the job itself.
  void wait();

 private:
  void serve();

  std::function<void()> job_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t requested_ = 0;  // requests so far
  uint64_t served_ = 0;     // requests covered by runs that have ended
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace railmate
