#include "curl_exchange.h"

#include <curl/curl.h>

#include <cstdint>
#include <string_view>

#include "core/stop.h"
#include "curl_global.h"
#include "header_rules.h"
#include "http_client.h"
#include "url_scheme.h"

namespace railmate {

namespace {

constexpr long kMaxRedirects = 10;
// Each read from the socket takes what has arrived up to this: a 1 MB reply is then about 20 reads
// and body pieces instead of 70. Kept below the allocator's mmap threshold: a larger buffer was
// mapped and unmapped afresh for every exchange, which cost more page faults than it saved.
constexpr long kReadBufferBytes = 64 * 1024;

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

bool same_server(std::string_view a, std::string_view b) {
  return url_is_https(a) == url_is_https(b) && url_host(a) == url_host(b) && url_port(a) == url_port(b);
}

}  // namespace

CurlExchange::CurlExchange(ExchangePlan plan) : plan_(std::move(plan)), posting_(plan_.post) {}

bool CurlExchange::aborted() const { return aborted_ || (plan_.stop != nullptr && plan_.stop->requested()); }

void CurlExchange::run() {
  ensure_curl_ready();
  EasyHandle handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return fail();
  CURL* h = handle.get();
  begin(h);
  CURLcode result = CURLE_OK;
  do {
    result = curl_easy_perform(h);
  } while (follow(h, result));
  finish(h, result);
}

// The caller's lines in order, then "Name:" lines that stop curl from adding headers of its own
// (its Accept, Expect: 100-continue and POST content headers) which the servers never saw.
void CurlExchange::send_lines(CURL* h, const std::string& lines) {
  HeaderList list(nullptr, &curl_slist_free_all);
  auto append = [&list](const std::string& line) {
    if (curl_slist* grown = curl_slist_append(list.get(), line.c_str())) {
      list.release();
      list.reset(grown);
    }
  };
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = lines.find("\r\n", start);
    if (end == std::string::npos) end = lines.size();
    if (end > start) append(lines.substr(start, end - start));
    start = end + 2;
  }
  for (std::string_view name : {"Accept", "Expect", "Content-Type", "Content-Length"}) {
    const bool curl_would_add = name == "Accept" || name == "Expect" || posting_;
    if (curl_would_add && !has_header_named(lines, name)) append(std::string(name) + ":");
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
  headers_ = std::move(list);
}

void CurlExchange::begin(CURL* h) {
  handle_ = h;
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  curl_easy_setopt(h, CURLOPT_URL, plan_.url.c_str());
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // Redirects are followed here, hop by hop, so each hop's lines are ours to choose: curl would
  // send the caller's lines (and a POST's content lines) to wherever the redirect points.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, plan_.user_agent.c_str());
  send_lines(h, plan_.header_lines);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, plan_.connect_limit_ms);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, plan_.stall_limit_s);

  // An empty proxy also keeps curl from taking one from the environment.
  curl_easy_setopt(h, CURLOPT_PROXY, plan_.proxy.address.c_str());
  if (!plan_.proxy.user.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, plan_.proxy.user.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, plan_.proxy.password.c_str());
  }
  if (!plan_.server_user.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, plan_.server_user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, plan_.server_password.c_str());
  }

  if (plan_.post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, plan_.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan_.body.size()));
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  if (plan_.cookie_store) {
    plan_.cookie_store->attach(h);
  } else {
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    add_cookie_jar_lines(h, plan_.private_jar_seed);
  }

  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlExchange::on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlExchange::on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlExchange::on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

// A GET is repeated as it was at the new address. A POST's 301, 302 and 303 turn it into a GET
// without body; 307 and 308 repeat the POST with its body, but never to another server. Once a
// redirect has left the first server, the hops carry none of the caller's lines, no body and no
// server credentials.
bool CurlExchange::follow(CURL* h, CURLcode result) {
  if (result != CURLE_OK || !plan_.follow_redirects || aborted() || too_large_ || hops_ >= kMaxRedirects) {
    return false;
  }
  long status = 0;
  char* location = nullptr;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
  if (location == nullptr) return false;
  const bool to_get = posting_ && (status == 301 || status == 302 || status == 303);
  const bool repeat_post = posting_ && (status == 307 || status == 308);
  if (posting_ && !to_get && !repeat_post) return false;
  const std::string url = location;
  const bool leaves_origin = !left_origin_ && !same_server(url, plan_.url);
  if (repeat_post && leaves_origin) return false;

  ++hops_;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  if (leaves_origin) {
    left_origin_ = true;
    curl_easy_setopt(h, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr);
    posting_ = false;
    send_lines(h, plan_.other_server_lines);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (to_get) {
    posting_ = false;
    send_lines(h, plan_.redirect_get_lines ? plan_.redirect_get_lines(url) : without_body_headers(plan_.header_lines));
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  return true;
}

void CurlExchange::finish(CURL* h, CURLcode result) {
  // A reply cut short by the network keeps what was read; an abandoned or oversized one is
  // dropped whole.
  if (aborted() || too_large_ || (result != CURLE_OK && outcome_.header_block.empty())) fail();
  // Room made for an announced body that did not come (a reply cut short, or a redirect's body
  // before the answer) is given back; a body that grew by itself is always more than half full.
  if (outcome_.body.size() < outcome_.body.capacity() / 2) outcome_.body.shrink_to_fit();
  if (!plan_.cookie_store) outcome_.private_jar_lines = cookie_jar_lines(h);
}

void CurlExchange::fail() {
  outcome_.failed = true;
  outcome_.body.clear();
  outcome_.body.shrink_to_fit();
  outcome_.header_block.clear();
}

std::size_t CurlExchange::on_body(char* data, std::size_t size, std::size_t count, void* self) {
  auto* exchange = static_cast<CurlExchange*>(self);
  const std::size_t bytes = size * count;
  if (exchange->aborted()) return 0;
  if (bytes > exchange->plan_.max_body_bytes - exchange->body_bytes_) {
    exchange->too_large_ = true;
    return 0;
  }
  if (!exchange->body_begun_) exchange->begin_body();
  exchange->body_bytes_ += bytes;
  switch (exchange->body_way_) {
    case BodyWay::Keep: exchange->outcome_.body.append(data, bytes); break;
    case BodyWay::Consume: exchange->plan_.body_consumer->take(std::string_view(data, bytes)); break;
    case BodyWay::Drop: break;
  }
  return bytes;
}

// As follow() decides, told from the reply's head alone: curl finds the new address only once the
// transfer has ended.
bool CurlExchange::may_follow() const {
  if (!plan_.follow_redirects || hops_ >= kMaxRedirects) return false;
  long status = 0;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  if (status < 300 || status > 399 || !has_header_named(outcome_.header_block, "Location")) return false;
  return !posting_ || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Before a reply's first body piece. A consumer takes the pieces from now on, unless the reply
// may be a redirect the exchange follows once it has ended well: that body is no answer, and
// one cut short is none either. A kept body gets room for the whole length the reply announces
// in one allocation rather than a string grown piece by piece; never more than the cap, so a
// lying length costs nothing the exchange would not take anyway.
void CurlExchange::begin_body() {
  body_begun_ = true;
  if (plan_.body_consumer == nullptr) {
    body_way_ = BodyWay::Keep;
  } else {
    body_way_ = may_follow() ? BodyWay::Drop : BodyWay::Consume;
  }
  if (body_way_ == BodyWay::Drop) return;
  curl_off_t announced = -1;
  if (curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) return;
  if (announced <= 0 || static_cast<std::uint64_t>(announced) > plan_.max_body_bytes) return;
  if (body_way_ == BodyWay::Consume) {
    plan_.body_consumer->expect(static_cast<std::size_t>(announced));
  } else {
    outcome_.body.reserve(static_cast<std::size_t>(announced));
  }
}

std::size_t CurlExchange::on_header(char* data, std::size_t size, std::size_t count, void* self) {
  auto* exchange = static_cast<CurlExchange*>(self);
  const std::string_view line(data, size * count);
  // Interim replies and followed redirects: only the last reply's block and body are the answer.
  if (line.starts_with("HTTP/")) {
    exchange->outcome_.header_block.clear();
    exchange->outcome_.body.clear();
    exchange->body_begun_ = false;
    exchange->body_bytes_ = 0;
  }
  exchange->outcome_.header_block += line;
  return line.size();
}

int CurlExchange::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CurlExchange*>(self)->aborted() ? 1 : 0;
}

}  // namespace railmate
