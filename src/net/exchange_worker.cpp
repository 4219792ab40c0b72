/*
 * Runs many CurlExchange objects on one thread through a libcurl multi handle. submit queues a job
 * under the mutex and wakes the thread, which starts it, drives its transfers and redirect hops,
 * and finally signals its Completion. The list of running jobs belongs to the worker thread alone;
 * only submitted_ and ending_ are shared under the mutex.
 */
#include "exchange_worker.h"

#include <algorithm>

#include "core/threads.h"
#include "curl_exchange.h"
#include "curl_global.h"

namespace railmate {

namespace {

// The longest the worker sleeps with nothing to do; anything new wakes it at once.
constexpr int kIdlePollMs = 1000;

}  // namespace

struct ExchangeWorker::Job {
  std::shared_ptr<CurlExchange> exchange;
  std::shared_ptr<Completion> ended;
  CURL* handle = nullptr;
};

ExchangeWorker::ExchangeWorker(const StopSource& stop) {
  ensure_curl_ready();
  multi_ = curl_multi_init();
  // multi_ has to exist by now, as both this callback and the thread use it.
  wake_on_stop_ = stop.on_request([this] { wake(); });
  thread_ = std::thread([this] { run(); });
}

ExchangeWorker::~ExchangeWorker() {
  // Dropped first, because its callback uses multi_, which is cleaned up below.
  wake_on_stop_.reset();
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake();
  thread_.join();
  curl_multi_cleanup(multi_);
}

void ExchangeWorker::submit(std::shared_ptr<CurlExchange> exchange, std::shared_ptr<Completion> ended) {
  {
    std::lock_guard lock(mutex_);
    submitted_.push_back({std::move(exchange), std::move(ended)});
  }
  wake();
}

void ExchangeWorker::wake() { curl_multi_wakeup(multi_); }

bool ExchangeWorker::take_submitted(std::vector<Job>& running) {
  std::vector<Job> fresh;
  bool ending = false;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short: handles are created and set up without blocking submit.
    fresh.swap(submitted_);
    ending = ending_;
  }
  for (Job& job : fresh) {
    // A job that arrives during shutdown or was already aborted gets no handle, yet still fails
    // and signals its Completion, so its caller does not wait forever.
    job.handle = ending || job.exchange->aborted() ? nullptr : curl_easy_init();
    if (job.handle == nullptr) {
      job.exchange->fail();
      job.ended->finish();
      continue;
    }
    job.exchange->begin(job.handle);
    curl_multi_add_handle(multi_, job.handle);
    running.push_back(std::move(job));
  }
  return !ending;
}

void ExchangeWorker::run() {
  std::vector<Job> running;
  // Called once the handle has left the multi handle: after this the caller may read the outcome.
  auto settle = [](Job& job, CURLcode result) {
    job.exchange->finish(job.handle, result);
    curl_easy_cleanup(job.handle);
    job.ended->finish();
  };
  for (;;) {
    const bool go_on = take_submitted(running);
    // Aborted exchanges end now; removing a transfer from the multi handle cuts it off.
    std::erase_if(running, [&](Job& job) {
      if (go_on && !job.exchange->aborted()) return false;
      curl_multi_remove_handle(multi_, job.handle);
      // With this result finish drops an aborted exchange whole; one cut off only by shutdown
      // keeps what it read if headers had arrived.
      settle(job, CURLE_ABORTED_BY_CALLBACK);
      return true;
    });
    if (!go_on) {
      std::lock_guard lock(mutex_);
      // A job may have been queued since take_submitted; another round settles it before the
      // thread ends.
      if (submitted_.empty()) return;
      continue;
    }
    int active = 0;
    curl_multi_perform(multi_, &active);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Handle and result are copied out first, because removing the handle invalidates the
      // message.
      CURL* handle = message->easy_handle;
      const CURLcode result = message->data.result;
      const auto job = std::find_if(running.begin(), running.end(), [&](const Job& j) { return j.handle == handle; });
      if (job == running.end()) continue;
      curl_multi_remove_handle(multi_, handle);
      if (job->exchange->follow(handle, result)) {
        // A finished transfer starts again only after its handle is removed and added anew, which
        // begins the next hop.
        curl_multi_add_handle(multi_, handle);
        continue;
      }
      settle(*job, result);
      running.erase(job);
    }
    // A wake that comes before this call is not lost: it makes the poll return at once.
    curl_multi_poll(multi_, nullptr, 0, kIdlePollMs, nullptr);
  }
}

}  // namespace railmate
