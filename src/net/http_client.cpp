#include "http_client.h"

#include <algorithm>

#include "cookie_match.h"
#include "cookie_store.h"
#include "curl_exchange.h"
#include "exchange_worker.h"
#include "header_rules.h"
#include "proxy_text.h"
#include "reply_cookies.h"
#include "core/clock.h"
#include "core/threads.h"
#include "url_scheme.h"

namespace railmate {

namespace {

constexpr const char* kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr long kSimpleStepLimitMs = 18000;
constexpr int kDefaultTimeLimitSeconds = 45;
constexpr long kTimedStepCapMs = 15000;

// Empty text counts as blank too, since all_of holds for no characters.
bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The caller's lines, the browser defaults and any cookies given in: all of a GET's lines, and a
// POST's before its body lines.
std::string request_lines(std::string extra_headers, std::string_view url, const std::string& cookies_in) {
  std::string lines = with_default_headers(std::move(extra_headers), url);
  if (!cookies_in.empty()) lines += "Cookie: " + cookies_in + "\r\n";
  return lines;
}

ExchangePlan common_plan(const HttpRequest& request, const std::string& cookies_in = {}) {
  ExchangePlan plan;
  plan.url = url_for_transfer(request.url);
  plan.post = is_post(request.method);
  if (plan.post) plan.body = request.body;
  plan.header_lines = request_lines(request.extra_headers, request.url, cookies_in);
  plan.redirect_get_lines = [extra = without_body_headers(request.extra_headers), cookies_in](const std::string& url) {
    return request_lines(extra, url, cookies_in);
  };
  plan.other_server_lines = other_server_headers();
  plan.user_agent = kDefaultAgent;
  plan.body_consumer = request.body_consumer;
  return plan;
}

// Rounds up, so a short limit does not become 0: 333 ms gives (333 + 999) / 1000 = 1 s, 18000 ms
// gives 18 s.
long whole_seconds_at_least_one(long ms) { return std::max(1L, (ms + 999) / 1000); }

}  // namespace

HttpClient::HttpClient(const Clock& clock)
    : clock_(clock), cookies_(std::make_shared<CookieStore>()), worker_(std::make_unique<ExchangeWorker>(stop())) {}

// The order of the members matters: own_clock_ comes before clock_, which refers to it, and both
// come before worker_, whose construction calls stop(). The worker is declared last and so
// destroyed first, while clock and store still exist.
HttpClient::HttpClient()
    : own_clock_(std::make_unique<SystemClock>()),
      clock_(*own_clock_),
      cookies_(std::make_shared<CookieStore>()),
      worker_(std::make_unique<ExchangeWorker>(stop())) {}

HttpClient::HttpClient(OnAskingThread)
    : own_clock_(std::make_unique<SystemClock>()), clock_(*own_clock_), cookies_(std::make_shared<CookieStore>()) {}

HttpClient::~HttpClient() = default;

const StopSource& HttpClient::stop() const { return clock_.stop(); }

HttpClient::Ended HttpClient::exchange(ExchangePlan plan, std::optional<std::chrono::milliseconds> limit) {
  plan.stop = &stop();
  auto exchange = std::make_shared<CurlExchange>(std::move(plan));
  if (stop().requested()) return {exchange, WaitResult::Stopped};
  if (!worker_) {
    exchange->run();
    return {exchange, stop().requested() ? WaitResult::Stopped : WaitResult::Done};
  }
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (limit) deadline = std::chrono::steady_clock::now() + *limit;
  auto ended = std::make_shared<Completion>();
  worker_->submit(exchange, ended);
  const bool in_time = ended->wait(deadline);
  if (!in_time) {
    // Out of time: the worker drops it at once; its outcome is read only after that.
    exchange->abort();
    worker_->wake();
    ended->wait();
  }
  return {exchange, stop().requested() ? WaitResult::Stopped : WaitResult::Done, in_time};
}

HttpReply HttpClient::http_request_bytes(const HttpRequest& request) {
  ExchangePlan plan = common_plan(request);
  if (plan.post) {
    plan.header_lines = with_body_headers(std::move(plan.header_lines), plan.body.size(), ContentTypeRule::Always);
  }
  plan.proxy.address = request.proxy;
  plan.connect_limit_ms = kSimpleStepLimitMs;
  plan.stall_limit_s = whole_seconds_at_least_one(kSimpleStepLimitMs);
  plan.cookie_store = cookies_;

  const Ended ended = exchange(std::move(plan), std::nullopt);
  if (ended.result == WaitResult::Stopped) return {{}, {}, WaitResult::Stopped};
  ExchangeOutcome outcome = ended.exchange->take_outcome();
  return {std::move(outcome.body), std::move(outcome.header_block)};
}

std::string HttpClient::http_request(const HttpRequest& request) {
  std::string body = http_request_bytes(request).body;
  if (const std::size_t zero = body.find('\0'); zero != std::string::npos) {
    body.resize(zero);
    body.shrink_to_fit();
  }
  return body;
}

TimedHttpReply HttpClient::http_request_timed(const HttpRequest& request, const TimedHttpOptions& options) {
  const int seconds = options.time_limit_seconds > 0 ? options.time_limit_seconds : kDefaultTimeLimitSeconds;
  const long limit_ms = seconds * 1000L;
  const long step_ms = std::min(limit_ms / 3, kTimedStepCapMs);

  ExchangePlan plan = common_plan(request, options.cookies_in);
  if (plan.post) {
    plan.header_lines = with_body_headers(std::move(plan.header_lines), plan.body.size(), ContentTypeRule::WhenMissing);
  }
  plan.proxy = parse_proxy_text(request.proxy);
  if (!blank(options.user_agent)) plan.user_agent = options.user_agent;
  if (!blank(options.server_user)) {
    plan.server_user = options.server_user;
    plan.server_password = options.server_password;
  }
  plan.connect_limit_ms = step_ms;
  plan.stall_limit_s = whole_seconds_at_least_one(step_ms);
  plan.follow_redirects = options.follow_redirects;
  // Cookies given in replace the store's for this exchange; without storing, the exchange works
  // on a copy of the store so the reply's cookies stay out of it.
  const bool own_jar = !options.cookies_in.empty() || !options.store_cookies;
  if (!own_jar) {
    plan.cookie_store = cookies_;
  } else if (options.cookies_in.empty()) {
    plan.private_jar_seed = cookies_->jar_lines();
  }

  const Ended ended = exchange(std::move(plan), std::chrono::milliseconds(limit_ms));
  if (ended.result == WaitResult::Stopped) return {{}, {}, {}, WaitResult::Stopped};
  if (!ended.in_time) return {};
  ExchangeOutcome outcome = ended.exchange->take_outcome();
  if (!options.cookies_in.empty() && options.store_cookies) {
    cookies_->add_jar_lines(outcome.private_jar_lines);
  }
  std::string cookies_out = cookies_from_header_block(outcome.header_block);
  return {std::move(outcome.body), std::move(outcome.header_block), std::move(cookies_out)};
}

std::string HttpClient::cookies_for(const std::string& url) const {
  return cookie_header_for(cookies_->jar_lines(), url, unix_now(clock_));
}

void HttpClient::add_cookies(const std::vector<std::string>& jar_lines) { cookies_->add_jar_lines(jar_lines); }

std::vector<std::string> HttpClient::cookie_lines() const { return cookies_->jar_lines(); }

}  // namespace railmate
