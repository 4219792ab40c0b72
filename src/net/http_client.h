#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stop.h"

namespace railmate {

class BodyConsumer;
class Clock;
class CookieStore;
class CurlExchange;
class ExchangeWorker;
struct ExchangePlan;

// One HTTP exchange. Every field but the URL may stay empty.
struct HttpRequest {
  std::string url;            // "http://" or "https://" host [":" port] [path and query]
  std::string method;         // compared without regard to case; anything but POST is sent as GET
  std::string extra_headers;  // complete header lines, each ending in CR LF
  std::string body;
  std::string proxy;  // host:port; the timed way also takes host:port{user}[password]
  // When set, the body goes there as it arrives, never a followed redirect's (see BodyConsumer),
  // and the reply's body stays empty; a reply whose header block is empty is then no reply.
  BodyConsumer* body_consumer = nullptr;
};

struct HttpReply {
  std::string body;                      // bytes as received; empty on any failure
  std::string header_block;              // status line and header lines, CR LF separated, whole
  WaitResult result = WaitResult::Done;  // Stopped: the stop cut the exchange short; both above empty
};

// Options only the timed way has.
struct TimedHttpOptions {
  int time_limit_seconds = 45;
  std::string cookies_in;     // "a=1; b=2" sent as a Cookie header
  bool store_cookies = true;  // hand reply cookies to the shared cookie store
  bool follow_redirects = true;
  std::string user_agent;   // blank: the default agent
  std::string server_user;  // HTTP authentication, empty = none
  std::string server_password;
};

struct TimedHttpReply {
  std::string body;
  std::string header_block;
  std::string cookies_out;               // "name=value;" for each Set-Cookie line of the reply
  WaitResult result = WaitResult::Done;  // Stopped: the stop cut the exchange short; all above empty
};

// The program's HTTP transport on libcurl. All exchanges of one client share one cookie store
// and one worker thread, which keeps connections open between exchanges, whichever thread asks.
// The calling thread's event loop keeps running while it waits, so the window never freezes;
// the call returns when the exchange ends. Any thread may use the client at once. When the
// clock's stop is requested, exchanges in flight are aborted, new ones are not sent, and each
// returns once its worker is done with it.
class HttpClient {
 public:
  // Cookies expire by the clock's time; the clock's stop ends exchanges. The clock outlives the
  // client.
  explicit HttpClient(const Clock& clock);
  // With a system clock of its own, whose stop nothing requests: for tools and tests.
  HttpClient();
  // The same, but each exchange runs on the asking thread itself, without a worker thread or
  // its waits: for a thread of its own that asks once (the version check). A time limit is then
  // kept by the transfer's own step limits only.
  struct OnAskingThread {};
  explicit HttpClient(OnAskingThread);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Limits of 18 s per step (connect, send, each read).
  HttpReply http_request_bytes(const HttpRequest& request);
  // The body up to its first zero byte; empty when stopped (see stop()).
  std::string http_request(const HttpRequest& request);
  // Overall time limit; an exchange that runs out of time is aborted and gives an empty reply.
  TimedHttpReply http_request_timed(const HttpRequest& request, const TimedHttpOptions& options = {});

  // The cookies the store would send to `url`, as "name=value; name=value".
  std::string cookies_for(const std::string& url) const;
  // Puts cookies set elsewhere (the login window's browser) into the store, as Netscape cookie-file
  // lines.
  void add_cookies(const std::vector<std::string>& jar_lines);
  // Every cookie in the store, as Netscape cookie-file lines (to carry a login into a new client).
  std::vector<std::string> cookie_lines() const;

  const StopSource& stop() const;

 private:
  struct Ended {
    std::shared_ptr<CurlExchange> exchange;  // its outcome is complete
    WaitResult result;
    bool in_time = true;
  };
  // Runs the exchange on the worker (if there is none, here) and waits until the worker is
  // done with it.
  Ended exchange(ExchangePlan plan, std::optional<std::chrono::milliseconds> limit);

  std::unique_ptr<Clock> own_clock_;
  const Clock& clock_;
  std::shared_ptr<CookieStore> cookies_;
  std::unique_ptr<ExchangeWorker> worker_;  // none: exchanges on the asking thread
};

// Lower-cased host of a URL ("http://" and "https://" recognised), without port.
std::string url_host(std::string_view url);
// The port after the host's ":", else 443 for an https URL and 80 otherwise.
int url_port(std::string_view url);
// Path and query from the first "/" after the host, or "/".
std::string url_path(std::string_view url);

}  // namespace railmate
