#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/stop.h"

namespace railmate {

class Clock;
class HttpClient;

// What one account talks through: a stop of its own that also follows the program's, a clock
// whose waits and timers end with it, and an HTTP client with its own cookie store. A login
// fills the cookies and hands the connection to the account's session, so ending one account
// ends only its own waits and exchanges.
class AccountConnection {
 public:
  // `cookie_lines` go into the new store (a session created again after a restart).
  AccountConnection(const Clock& program_clock, const StopSource& program_stop,
                    const std::vector<std::string>& cookie_lines = {});
  ~AccountConnection();
  AccountConnection(const AccountConnection&) = delete;
  AccountConnection& operator=(const AccountConnection&) = delete;

  StopSource& stop() { return *stop_; }
  Clock& clock() { return *clock_; }
  HttpClient& http() { return *http_; }

 private:
  std::unique_ptr<StopSource> stop_;
  StopSource::Subscription follows_program_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<HttpClient> http_;
};

}  // namespace railmate
