#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "body_consumer.h"
#include "cookie_store.h"
#include "proxy_text.h"

namespace railmate {

class StopSource;

// Everything one exchange sends, already decided by the way in.
struct ExchangePlan {
  std::string url;  // scheme, host, port and path as they are to be used
  bool post = false;
  std::string header_lines;  // complete lines in sending order, each ending in CR LF
  // Lines of the GET that follows a POST's 301, 302 or 303 to `url`; unset, the GET keeps
  // header_lines without the body's.
  std::function<std::string(const std::string& url)> redirect_get_lines;
  // Lines of every request after a redirect to another server (scheme, host or port): the
  // caller's lines may carry secrets of the first server, its Referer included.
  std::string other_server_lines;
  std::string body;
  std::string user_agent;
  ProxyParts proxy;
  std::string server_user;
  std::string server_password;
  long connect_limit_ms = 18000;
  long stall_limit_s = 18;  // the exchange gives up when nothing moves for this long
  bool follow_redirects = true;
  std::size_t max_body_bytes = 64u << 20;  // a longer body fails the exchange instead of eating memory
  // Without a store the exchange keeps cookies in a jar of its own, seeded with these lines;
  // the jar's lines come back in the outcome.
  std::shared_ptr<const CookieStore> cookie_store;
  std::vector<std::string> private_jar_seed;
  const StopSource* stop = nullptr;  // when set, its request aborts the exchange
  // When set, the answer's body goes there as it arrives and the outcome's body stays empty.
  BodyConsumer* body_consumer = nullptr;
};

struct ExchangeOutcome {
  bool failed = false;  // nothing usable: aborted, too large, or no reply at all
  std::string body;     // as far as it was read; empty when a consumer took it
  std::string header_block;
  std::vector<std::string> private_jar_lines;
};

// One exchange on a libcurl easy handle, redirects included: begin() sets the handle up, each
// transfer's end goes to follow(), which sets up the next hop or says the exchange is over, and
// finish() settles the outcome. run() does all of it on the calling thread; an ExchangeWorker
// does it for many exchanges at once.
class CurlExchange {
 public:
  explicit CurlExchange(ExchangePlan plan);
  CurlExchange(const CurlExchange&) = delete;
  CurlExchange& operator=(const CurlExchange&) = delete;

  // Runs the exchange to its end on a handle of its own; blocks the calling thread.
  void run();

  void begin(CURL* handle);
  // After a transfer: true when `handle` was set up for the next hop of a redirect.
  bool follow(CURL* handle, CURLcode result);
  void finish(CURL* handle, CURLcode result);
  // The exchange could not start (no handle, or it was given up before it began).
  void fail();

  // Makes a running exchange stop at its next progress check; safe from any thread.
  void abort() { aborted_ = true; }
  bool aborted() const;

  // Read only once the exchange has ended.
  const ExchangeOutcome& outcome() const { return outcome_; }
  // The same, handed on without copying a large body; the exchange keeps an empty outcome.
  ExchangeOutcome take_outcome() { return std::move(outcome_); }

 private:
  using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  void send_lines(CURL* handle, const std::string& lines);
  // Whether follow() may take the reply whose head has come for a redirect.
  bool may_follow() const;
  void begin_body();

  ExchangePlan plan_;
  ExchangeOutcome outcome_;
  std::atomic<bool> aborted_{false};
  bool too_large_ = false;
  // Where the current reply's body goes: kept in the outcome, to the consumer, or nowhere (a
  // redirect's, when there is a consumer).
  enum class BodyWay { Keep, Consume, Drop };
  BodyWay body_way_ = BodyWay::Keep;
  bool body_begun_ = false;     // the current reply's body has begun
  std::size_t body_bytes_ = 0;  // of the current reply's body so far
  bool posting_ = false;
  bool left_origin_ = false;
  long hops_ = 0;
  HeaderList headers_{nullptr, &curl_slist_free_all};  // what the handle sends now
  CURL* handle_ = nullptr;                              // the handle begin() set up
};

}  // namespace railmate
