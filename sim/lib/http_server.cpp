#include "http_server.h"
#include "request_parser.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <list>
#include <thread>

namespace sim {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query values as a form-reading server sees them: "+" is a space, "%XY" a byte.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

constexpr int kIoThreads = 2;
// After a failed accept (no descriptors left, a connection reset while queued) the next try
// waits this long, so a process out of descriptors is not spun on.
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

}  // namespace

// ---- Request ----------------------------------------------------------------------------------

std::string Request::header_lines() const {
  std::string lines;
  for (const auto& [name, value] : headers) lines += name + ": " + value + "\r\n";
  return lines;
}

std::optional<std::string> Request::header(std::string_view name) const {
  for (const auto& [field, value] : headers)
    if (same_name(field, name)) return value;
  return std::nullopt;
}

std::string Request::path() const { return target.substr(0, target.find('?')); }

std::string Request::query() const {
  auto mark = target.find('?');
  return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

namespace {

std::optional<std::string> encoded_param(std::string_view encoded, std::string_view name) {
  while (!encoded.empty()) {
    auto amp = encoded.find('&');
    std::string_view pair = encoded.substr(0, amp);
    encoded = amp == std::string_view::npos ? std::string_view() : encoded.substr(amp + 1);
    auto eq = pair.find('=');
    if (percent_decode(pair.substr(0, eq)) != name) continue;
    return eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Request::query_param(std::string_view name) const { return encoded_param(query(), name); }

std::optional<std::string> Request::form_param(std::string_view name) const { return encoded_param(body, name); }

bool Request::from_loopback() const {
  boost::system::error_code error;
  auto address = asio::ip::make_address(remote_address, error);
  return !error && address.is_loopback();
}

std::optional<std::string> Request::cookie(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (!same_name(field, "Cookie")) continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      auto semi = rest.find(';');
      std::string_view pair = trim(rest.substr(0, semi));
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      auto eq = pair.find('=');
      if (eq != std::string_view::npos && trim(pair.substr(0, eq)) == name)
        return std::string(trim(pair.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

// ---- Response ---------------------------------------------------------------------------------

Response Response::text(std::string body, std::string content_type) {
  Response response;
  response.headers.emplace_back("Content-Type", std::move(content_type));
  response.body = std::move(body);
  return response;
}

Response Response::json(std::string body) { return text(std::move(body), "application/json; charset=utf-8"); }

// ---- Recorder ---------------------------------------------------------------------------------

void Recorder::add(Request request) {
  std::lock_guard lock(mutex_);
  bytes_ += request.body.size();
  requests_.push_back(std::move(request));
  trim();
}

void Recorder::keep_at_most(std::size_t count, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  limit_ = count;
  byte_limit_ = bytes;
  trim();
}

void Recorder::trim() {
  while (!requests_.empty() && (requests_.size() > limit_ || bytes_ > byte_limit_)) {
    bytes_ -= requests_.front().body.size();
    requests_.pop_front();
  }
}

std::vector<Request> Recorder::all() const {
  std::lock_guard lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

std::vector<Request> Recorder::with_path(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<Request> found;
  for (const auto& request : requests_)
    if (request.path() == path) found.push_back(request);
  return found;
}

std::size_t Recorder::size() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void Recorder::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  bytes_ = 0;
}

// ---- HttpServer -------------------------------------------------------------------------------

namespace {

class Connection;

// What the connections share with the server: the handler, the recorder and every open
// connection, so a stop can close them.
struct ServerState {
  HttpServer::Handler handler;
  HttpServer::RefusalListener refused;
  ServerLimits limits;
  Recorder recorder;
  std::mutex connections_mutex;
  std::list<std::weak_ptr<Connection>> open;

  void refuse(const Request& request, int status, const std::string& reason) {
    if (refused) refused(request, status, reason);
  }
};

// The reply as bytes, header fields in the handler's order (Beast's field container would
// group repeated names such as Set-Cookie).
std::string to_wire(const Response& response, bool keep_alive, unsigned version) {
  const auto status = static_cast<http::status>(response.status);
  std::string wire = "HTTP/" + std::to_string(version / 10) + "." + std::to_string(version % 10) + " " +
                     std::to_string(response.status) + " " + std::string(http::obsolete_reason(status)) + "\r\n";
  for (const auto& [name, value] : response.headers) {
    if (same_name(name, "Content-Length")) continue;  // always ours, so it matches the body
    wire += name + ": " + value + "\r\n";
  }
  wire += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  if (!keep_alive && version >= 11) wire += "Connection: close\r\n";
  if (keep_alive && version < 11) wire += "Connection: keep-alive\r\n";
  wire += "\r\n";
  wire += response.body;
  return wire;
}

Response run_handler(ServerState& state, const Request& request) {
  try {
    return state.handler(request);
  } catch (const std::exception& error) {
    Response failure = Response::text(std::string("internal error: ") + error.what(), "text/plain");
    failure.status = 500;
    return failure;
  }
}

// The refusal the server itself sends: a plain text reply on a connection it then closes.
Response server_refusal(int status, const std::string& reason) {
  Response response = Response::text(reason + "\n", "text/plain; charset=utf-8");
  response.status = status;
  return response;
}

// One accepted connection: reads requests one after another (keep-alive) and acts on each.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, std::shared_ptr<ServerState> state)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), deadline_(socket_.get_executor()),
        state_(std::move(state)) {}

  void start() { read_header(); }

  // Turns the client away at once: too many connections are open.
  void turn_away() {
    Request request;
    request.remote_address = remote_address();
    state_->refuse(request, 503, "too many connections");
    keep_alive_ = false;
    response_ = server_refusal(503, "too many connections");
    response_.headers.emplace_back("Retry-After", "1");
    write_reply();
  }

  void close() {
    beast::error_code ignored;
    deadline_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

 private:
  std::string remote_address() const {
    beast::error_code ignored;
    return socket_.remote_endpoint(ignored).address().to_string();
  }

  bool received_some() const { return buffer_.size() > 0 || (parser_ && parser_->got_some()); }

  // What arrived of a request the server gives up on: the parsed part, or the raw bytes when
  // not even the header was whole.
  Request partial_request() {
    Request partial;
    if (parser_ && parser_->got_some()) {
      partial = parser_->take_request();
    } else {
      partial.target = "(incomplete header)";
      partial.body = beast::buffers_to_string(buffer_.data()).substr(0, 4096);
    }
    partial.remote_address = remote_address();
    return partial;
  }

  // A request must arrive whole in time; a client that sends half a request, or nothing on a
  // kept-alive connection, is closed so it cannot hold the server's resources.
  void arm_deadline() {
    deadline_.expires_after(state_->limits.read_timeout);
    deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
      if (error) return;  // cancelled: the request arrived, or the connection closed
      if (self->received_some())
        self->state_->refuse(self->partial_request(), 0, "request not complete within the read timeout");
      self->close();
    });
  }

  void read_header() {
    parser_.emplace();
    parser_->body_limit(state_->limits.max_body);
    arm_deadline();
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) return self->refuse_unreadable(error);
                              self->continue_if_expected();
                            });
  }

  // A request the parser could not take: too large, or not HTTP as the server reads it. A client
  // that merely left says nothing.
  void refuse_unreadable(beast::error_code error) {
    if (error == asio::error::operation_aborted || !socket_.is_open() || !received_some()) return close();
    const bool too_large = error == http::error::body_limit || error == http::error::header_limit ||
                           error == http::error::buffer_overflow;
    if (!too_large && (error == http::error::partial_message || error == asio::error::eof ||
                       error == asio::error::connection_reset)) {
      state_->refuse(partial_request(), 0, "the client left in the middle of a request");
      return close();
    }
    const int status = too_large ? 413 : 400;
    state_->refuse(partial_request(), status,
                   too_large ? "request too large" : "not a request the server reads: " + error.message());
    keep_alive_ = false;
    version_ = 11;
    response_ = server_refusal(status, too_large ? "request too large" : "bad request");
    buffer_ = {};
    write_reply();
  }

  // A client that asks before sending its body gets the interim answer real servers give.
  void continue_if_expected() {
    auto expect = parser_->request().header("Expect");
    if (!expect || !same_name(*expect, "100-continue")) return read_body();
    auto interim = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
    asio::async_write(socket_, asio::buffer(*interim),
                      [self = shared_from_this(), interim](beast::error_code error, std::size_t) {
                        if (error) return self->close();
                        self->read_body();
                      });
  }

  void read_body() {
    http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->refuse_unreadable(error);
      self->on_request();
    });
  }

  void on_request() {
    deadline_.cancel();
    keep_alive_ = parser_->keep_alive();
    version_ = parser_->version();
    Request request = parser_->take_request();
    parser_.reset();
    // A large body leaves a large buffer behind; the next request starts small again.
    if (buffer_.capacity() > kRequestHeaderLimit) buffer_ = beast::flat_buffer();
    request.remote_address = remote_address();
    state_->recorder.add(request);
    response_ = run_handler(*state_, request);
    if (response_.delay_ms <= 0) return act();
    timer_.expires_after(std::chrono::milliseconds(response_.delay_ms));
    timer_.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->act();
    });
  }

  void act() {
    switch (response_.action) {
      case Response::Action::Close: return close();
      case Response::Action::NeverAnswer: return stay_silent();
      case Response::Action::Reply: return write_reply();
    }
  }

  // Reads and ignores whatever else comes until the client gives up or the server stops; the
  // pending read keeps the connection alive meanwhile, and a client that leaves frees it. This
  // is a fault asked for on purpose, so the read timeout does not cut it short.
  void stay_silent() {
    socket_.async_read_some(asio::buffer(ignored_), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->close();
      self->stay_silent();
    });
  }

  void write_reply() {
    auto wire = std::make_shared<std::string>(to_wire(response_, keep_alive_, version_));
    const std::size_t piece = response_.piece_bytes > 0 ? response_.piece_bytes : wire->size();
    const bool cut = response_.cut_body_at && *response_.cut_body_at < response_.body.size();
    if (cut) wire->resize(wire->size() - response_.body.size() + *response_.cut_body_at);
    response_ = {};
    write_pieces(std::move(wire), 0, piece, cut);
  }

  void write_pieces(std::shared_ptr<std::string> wire, std::size_t from, std::size_t piece, bool cut) {
    const std::size_t bytes = std::min(piece, wire->size() - from);
    asio::async_write(socket_, asio::buffer(wire->data() + from, bytes),
                      [self = shared_from_this(), wire, from, bytes, piece, cut](beast::error_code error, std::size_t) {
                        if (error) return self->close();
                        if (from + bytes < wire->size()) {
                          self->timer_.expires_after(std::chrono::milliseconds(1));
                          self->timer_.async_wait([self, wire, next = from + bytes, piece, cut](beast::error_code waited) {
                            if (waited) return self->close();
                            self->write_pieces(wire, next, piece, cut);
                          });
                          return;
                        }
                        if (cut || !self->keep_alive_) return self->close();
                        self->read_header();
                      });
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  asio::steady_timer deadline_;
  std::shared_ptr<ServerState> state_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  Response response_;
  std::array<char, 1024> ignored_;
  bool keep_alive_ = true;
  unsigned version_ = 11;
};

}  // namespace

struct HttpServer::Impl {
  Impl(Handler handler, uint16_t port, std::string address_text, ServerLimits limits)
      : address(std::move(address_text)), state(std::make_shared<ServerState>()), acceptor(io), retry(io) {
    state->handler = std::move(handler);
    state->limits = limits;
    tcp::endpoint endpoint(asio::ip::make_address(address), port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    bound_port = acceptor.local_endpoint().port();
    accept();
    for (int i = 0; i < kIoThreads; ++i) threads.emplace_back([this] { io.run(); });
  }

  // Each connection gets its own strand so its handlers never run at the same time, while
  // different connections are served in parallel.
  void accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
      if (!acceptor.is_open()) return;  // the server is stopping
      if (error) {
        // Out of descriptors, or a client that left while queued: the listening socket is
        // fine, so try again shortly.
        retry.expires_after(kAcceptRetry);
        retry.async_wait([this](beast::error_code waited) {
          if (!waited) accept();
        });
        return;
      }
      // A reply's last piece must not wait for the client's delayed acknowledgement (about
      // 40 ms on loopback), as web servers see to.
      beast::error_code no_delay_error;
      socket.set_option(tcp::no_delay(true), no_delay_error);
      auto connection = std::make_shared<Connection>(std::move(socket), state);
      bool room = true;
      {
        std::lock_guard lock(state->connections_mutex);
        state->open.remove_if([](const auto& known) { return known.expired(); });
        room = state->open.size() < state->limits.max_connections;
        if (room) state->open.push_back(connection);
      }
      if (room)
        connection->start();
      else
        connection->turn_away();
      accept();
    });
  }

  std::size_t open_connections() const {
    std::lock_guard lock(state->connections_mutex);
    std::size_t count = 0;
    for (const auto& known : state->open) count += known.expired() ? 0 : 1;
    return count;
  }

  void stop() {
    std::lock_guard lock(stop_mutex);
    if (stopped) return;
    stopped = true;
    io.stop();
    for (auto& thread : threads) thread.join();
    threads.clear();
    beast::error_code ignored;
    acceptor.close(ignored);
    // No io thread runs any more, so the sockets can be closed from here: no client stays hung
    // on a stopped server, whether it waits for an answer or sits idle between requests.
    std::lock_guard connections_lock(state->connections_mutex);
    for (auto& known : state->open)
      if (auto connection = known.lock()) connection->close();
    state->open.clear();
  }

  std::string address;
  std::shared_ptr<ServerState> state;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  uint16_t bound_port = 0;
  std::vector<std::thread> threads;
  std::mutex stop_mutex;
  bool stopped = false;
};

HttpServer::HttpServer(Handler handler, uint16_t port, std::string address, ServerLimits limits)
    : impl_(std::make_unique<Impl>(std::move(handler), port, std::move(address), limits)) {}

HttpServer::~HttpServer() { stop(); }

uint16_t HttpServer::port() const { return impl_->bound_port; }

std::string HttpServer::base_url() const { return "http://" + impl_->address + ":" + std::to_string(port()); }

Recorder& HttpServer::recorder() { return impl_->state->recorder; }

void HttpServer::on_refusal(RefusalListener listener) { impl_->state->refused = std::move(listener); }

std::size_t HttpServer::open_connections() const { return impl_->open_connections(); }

void HttpServer::stop() { impl_->stop(); }

}  // namespace sim
