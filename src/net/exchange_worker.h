#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/stop.h"

namespace railmate {

class Completion;
class CurlExchange;

// The one thread on which all exchanges of a client run, side by side on a libcurl multi handle:
// connections stay open from one exchange to the next whichever thread asked for them, and no
// thread is started per exchange. An exchange that is aborted, or every exchange once the stop
// is requested, ends at once rather than at its next progress check.
class ExchangeWorker {
 public:
  explicit ExchangeWorker(const StopSource& stop);
  // Ends what still runs as failed and waits for the thread.
  ~ExchangeWorker();
  ExchangeWorker(const ExchangeWorker&) = delete;
  ExchangeWorker& operator=(const ExchangeWorker&) = delete;

  // Runs `exchange`; `ended` is finished once the exchange is over and the worker has let go of it,
  // so its outcome may be read from then on.
  void submit(std::shared_ptr<CurlExchange> exchange, std::shared_ptr<Completion> ended);
  // Makes the worker look at its exchanges now, e.g. after one was aborted. Any thread.
  void wake();

 private:
  struct Job;
  void run();
  // Starts what was submitted; false once the worker is to end.
  bool take_submitted(std::vector<Job>& running);

  CURLM* multi_;
  std::mutex mutex_;
  std::vector<Job> submitted_;
  bool ending_ = false;
  StopSource::Subscription wake_on_stop_;
  std::thread thread_;
};

}  // namespace railmate
