#include "account_connection.h"

#include "core/clock.h"
#include "net/http_client.h"

namespace railmate {

AccountConnection::AccountConnection(const Clock& program_clock, const StopSource& program_stop,
                                     const std::vector<std::string>& cookie_lines)
    : stop_(std::make_unique<StopSource>()),
      follows_program_(program_stop.on_request([stop = stop_.get()] { stop->request(); })),
      clock_(program_clock.with_stop(*stop_)),
      http_(std::make_unique<HttpClient>(*clock_)) {
  if (!cookie_lines.empty()) http_->add_cookies(cookie_lines);
}

AccountConnection::~AccountConnection() {
  // The HTTP client's exchanges end before the clock and the stop they wait on.
  http_.reset();
  follows_program_.reset();
}

}  // namespace railmate
