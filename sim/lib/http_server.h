#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as received: header fields in received order with their names as sent.
struct Request {
  std::string method;
  std::string target;   // path and query, as sent
  std::string version;  // "HTTP/1.1"
  HeaderList headers;
  std::string body;
  std::string remote_address;  // the peer's IP address
  bool chunked = false;        // the body came in chunks

  // "Name: value\r\n" for each field, in received order.
  std::string header_lines() const;
  // First field of that name (compared without regard to case), or nullopt.
  std::optional<std::string> header(std::string_view name) const;
  std::string path() const;   // target before "?"
  std::string query() const;  // target after "?", or empty
  // Value of a query parameter, percent-decoded; nullopt when absent.
  std::optional<std::string> query_param(std::string_view name) const;
  // The same for a form body (application/x-www-form-urlencoded).
  std::optional<std::string> form_param(std::string_view name) const;
  bool from_loopback() const;
  // Value of a cookie of the Cookie header(s); nullopt when absent.
  std::optional<std::string> cookie(std::string_view name) const;
};

// What the server does with a request.
struct Response {
  enum class Action {
    Reply,        // send status, headers and body
    Close,        // close the connection without a reply
    NeverAnswer,  // keep the connection open and say nothing until the server stops
  };
  Action action = Action::Reply;
  int status = 200;
  HeaderList headers;  // sent in this order; Content-Length is added by the server
  std::string body;
  int delay_ms = 0;  // wait this long before acting
  // When set, the reply goes out in pieces of this many bytes a millisecond apart, so that the
  // client reads its body piece by piece.
  std::size_t piece_bytes = 0;
  // When set, the connection is closed after this many bytes of the body: a reply cut short.
  std::optional<std::size_t> cut_body_at;

  static Response text(std::string body, std::string content_type = "text/html; charset=utf-8");
  static Response json(std::string body);
};

// Every request the server received, for tests that assert exact bytes. Only the newest are
// kept, so a server that runs for days or is sent huge bodies stays small.
class Recorder {
 public:
  static constexpr std::size_t kDefaultCount = 20'000;
  static constexpr std::size_t kDefaultBytes = 64u << 20;

  void add(Request request);
  // Keeps only the newest `count` requests whose bodies together hold at most `bytes`.
  void keep_at_most(std::size_t count, std::size_t bytes = kDefaultBytes);
  std::vector<Request> all() const;
  std::vector<Request> with_path(std::string_view path) const;
  std::size_t size() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  void trim();
  std::deque<Request> requests_;
  std::size_t limit_ = kDefaultCount;
  std::size_t byte_limit_ = kDefaultBytes;
  std::size_t bytes_ = 0;
};

// What one client may take of the server: a request must arrive whole within `read_timeout` of
// the connection being ready for it (which also closes idle kept-alive connections), at most
// `max_connections` are open at once (more are told 503 and closed), and a body larger than
// `max_body` is answered 413 and its connection closed.
struct ServerLimits {
  std::chrono::milliseconds read_timeout{30'000};
  std::size_t max_connections = 512;
  std::uint64_t max_body = 16u << 20;
};

// An HTTP/1.1 server on its own thread (Boost.Beast). Keeps connections alive, records every
// request before handing it to the handler, and stops cleanly on destruction. It holds under
// clients that send slowly, never finish or open too many connections, and goes on accepting
// after the process ran out of descriptors for a while.
class HttpServer {
 public:
  using Handler = std::function<Response(const Request&)>;
  // Told of every request the server itself turned away (status, or 0 when it only closed).
  using RefusalListener = std::function<void(const Request&, int status, const std::string& reason)>;

  // Port 0 picks a free port.
  explicit HttpServer(Handler handler, uint16_t port = 0, std::string address = "127.0.0.1",
                      ServerLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t port() const;
  std::string base_url() const;  // "http://127.0.0.1:PORT"
  Recorder& recorder();
  // Set before the first request arrives.
  void on_refusal(RefusalListener listener);
  std::size_t open_connections() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
