#pragma once

// A deliberately dumb HTTP client on a plain socket: it sends exactly the bytes it is given and
// reports exactly what came back, so tests see what the server really does on the wire.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <map>

namespace simtest {

struct RawReply {
  enum class Outcome { Answered, Closed, Silent };
  Outcome outcome = Outcome::Silent;
  int status = 0;
  std::string head;  // status line and header lines
  std::string body;

  std::optional<std::string> header(const std::string& name) const {
    auto all = headers(name);
    if (all.empty()) return std::nullopt;
    return all.front();
  }

  std::vector<std::string> headers(const std::string& name) const {
    std::vector<std::string> values;
    std::string lower_head = lowered(head), key = "\r\n" + lowered(name) + ":";
    for (auto at = lower_head.find(key); at != std::string::npos; at = lower_head.find(key, at + 1)) {
      auto start = head.find_first_not_of(' ', at + key.size());
      values.push_back(head.substr(start, head.find("\r\n", start) - start));
    }
    return values;
  }

  static std::string lowered(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
};

class RawClient {
 public:
  // Connects at once, or with connect() when `connect_now` is false (the socket exists already).
  explicit RawClient(uint16_t port, bool connect_now = true) : fd_(::socket(AF_INET, SOCK_STREAM, 0)), port_(port) {
    if (connect_now) connect();
  }
  void connect() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port_));
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send failed");
      sent += static_cast<std::size_t>(n);
    }
  }

  // Reads one reply (its body sized by Content-Length); Closed when the server closed the
  // connection before a whole reply, Silent when nothing complete came within `limit`.
  RawReply read_reply(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    RawReply reply;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      auto end_of_head = pending_.find("\r\n\r\n");
      if (end_of_head != std::string::npos) {
        reply.head = pending_.substr(0, end_of_head + 2);
        std::size_t length = std::stoul(reply.header("Content-Length").value_or("0"));
        if (pending_.size() >= end_of_head + 4 + length) {
          reply.body = pending_.substr(end_of_head + 4, length);
          pending_.erase(0, end_of_head + 4 + length);
          reply.outcome = RawReply::Outcome::Answered;
          reply.status = std::stoi(reply.head.substr(9, 3));
          return reply;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd watch{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0) return reply;
      char chunk[65536];
      auto n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) {
        reply.outcome = RawReply::Outcome::Closed;
        return reply;
      }
      pending_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  RawReply exchange(const std::string& bytes, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    send(bytes);
    return read_reply(limit);
  }

 private:
  int fd_;
  uint16_t port_;
  std::string pending_;
};

// The header lines the program's HTTP client puts on every request.
inline const std::string kClientHeaders =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n"
    "Accept-Language: zh-cn\r\n";

// The client's lines, with the Referer it adds of its own (the address asked for) unless the
// extra lines name one.
inline std::string client_lines(const std::string& target, const std::string& extra, const std::string& host) {
  const bool has_referer = extra.find("Referer: ") != std::string::npos;
  return kClientHeaders + (has_referer ? "" : "Referer: http://" + host + target + "\r\n") + extra;
}

// A GET as the program's client sends it, with the given extra header lines ("Name: value\r\n").
inline std::string get_request(const std::string& target, const std::string& extra = "",
                               const std::string& host = "127.0.0.1") {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + client_lines(target, extra, host) + "\r\n";
}

inline std::string post_request(const std::string& target, const std::string& body, const std::string& extra = "",
                                const std::string& host = "127.0.0.1") {
  return "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + client_lines(target, extra, host) +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// One exchange on a connection of its own.
inline RawReply fetch(uint16_t port, const std::string& request_bytes) {
  RawClient client(port);
  return client.exchange(request_bytes);
}

// Keeps the cookies replies set (a cleared value removes the cookie), for the Cookie line.
class CookieJar {
 public:
  void take(const RawReply& reply) {
    for (const auto& line : reply.headers("Set-Cookie")) {
      auto pair = line.substr(0, line.find(';'));
      auto eq = pair.find('=');
      if (eq == std::string::npos) continue;
      if (eq + 1 == pair.size())
        cookies_.erase(pair.substr(0, eq));
      else
        cookies_[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
  }
  std::optional<std::string> get(const std::string& name) const {
    auto found = cookies_.find(name);
    if (found == cookies_.end()) return std::nullopt;
    return found->second;
  }
  void set(const std::string& name, const std::string& value) { cookies_[name] = value; }
  // "Cookie: a=1; b=2\r\n", or nothing when the jar is empty.
  std::string header_line() const {
    std::string line;
    for (const auto& [name, value] : cookies_) line += (line.empty() ? "" : "; ") + name + "=" + value;
    return line.empty() ? line : "Cookie: " + line + "\r\n";
  }

 private:
  std::map<std::string, std::string> cookies_;
};

}  // namespace simtest
