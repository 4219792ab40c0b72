#pragma once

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

  static Response text(std::string body, std::string content_type = "text/html; charset=utf-8");
  static Response json(std::string body);
};

// Every request the server received, for tests that assert exact bytes.
class Recorder {
 public:
  void add(Request request);
  // A server that runs for days keeps only the newest `count` requests (no limit by default).
  void keep_at_most(std::size_t count);
  std::vector<Request> all() const;
  std::vector<Request> with_path(std::string_view path) const;
  std::size_t size() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<Request> requests_;
  std::size_t limit_ = SIZE_MAX;
};

// An HTTP/1.1 server on its own thread (Boost.Beast). Keeps connections alive, records every
// request before handing it to the handler, and stops cleanly on destruction.
class HttpServer {
 public:
  using Handler = std::function<Response(const Request&)>;

  // Port 0 picks a free port.
  explicit HttpServer(Handler handler, uint16_t port = 0, std::string address = "127.0.0.1");
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t port() const;
  std::string base_url() const;  // "http://127.0.0.1:PORT"
  Recorder& recorder();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
