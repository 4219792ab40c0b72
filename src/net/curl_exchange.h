#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cookie_store.h"
#include "proxy_text.h"

namespace railmate {

// Everything one exchange sends, already decided by the way in.
struct ExchangePlan {
  std::string url;           // scheme, host, port and path as they are to be used
  bool post = false;
  std::string header_lines;  // complete lines in sending order, each ending in CR LF
  // Lines of the GET that follows a POST's 301, 302 or 303 to `url`; unset, the GET keeps
  // header_lines without the body's.
  std::function<std::string(const std::string& url)> redirect_get_lines;
  std::string body;
  std::string user_agent;
  ProxyParts proxy;
  std::string server_user;
  std::string server_password;
  long connect_limit_ms = 18000;
  long stall_limit_s = 18;   // the exchange gives up when nothing moves for this long
  bool follow_redirects = true;
  std::size_t max_body_bytes = 64u << 20;  // a longer body fails the exchange instead of eating memory
  // Without a store the exchange keeps cookies in a jar of its own, seeded with these lines;
  // the jar's lines come back in the outcome.
  std::shared_ptr<const CookieStore> cookie_store;
  std::vector<std::string> private_jar_seed;
};

struct ExchangeOutcome {
  bool failed = false;  // nothing usable: aborted, too large, or no reply at all
  std::string body;     // as far as it was read
  std::string header_block;
  std::vector<std::string> private_jar_lines;
};

// One exchange on a libcurl easy handle. Held by shared_ptr so an abandoned exchange can finish
// on its worker thread after the caller has gone.
class CurlExchange {
 public:
  explicit CurlExchange(ExchangePlan plan);

  // Runs the exchange to its end; blocks the calling thread.
  void run();
  // Makes a running exchange stop at its next progress check; safe from any thread.
  void abort() { aborted_ = true; }

  const ExchangeOutcome& outcome() const { return outcome_; }

 private:
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  CURLcode follow_post_redirects(CURL* handle, CURLcode result);

  ExchangePlan plan_;
  ExchangeOutcome outcome_;
  std::atomic<bool> aborted_{false};
  bool too_large_ = false;
};

}  // namespace railmate
