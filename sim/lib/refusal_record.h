#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

struct Request;

// One request the simulator refused: a game reply with a non-zero res, or a transport refusal
// (an HTTP error status, or a connection closed or turned away) before any game rule was asked.
struct RefusedRequest {
  std::string site;     // "qq", "qzone", "alumni" or "server"
  std::string request;  // the request's name or path
  int res = 0;          // the game's res; 0 for a transport refusal
  int status = 200;     // the HTTP status sent; 0 when no reply was sent
  std::string reason;
  std::string bytes;  // the offending request as received, cut at kRefusalBytes

  std::string json() const;
  std::string line() const;  // one line for stderr
};

inline constexpr std::size_t kRefusalBytes = 2048;
inline constexpr std::size_t kRefusalsKept = 1000;

// What the simulator refused and why, for tests (in process) and for people (GET
// /__sim/refusals, stderr). Thread-safe; keeps the newest kRefusalsKept.
class RefusalRecord {
 public:
  void add(RefusedRequest refusal);
  void add(const std::string& site, const Request& request, int res, int status, std::string reason);
  std::vector<RefusedRequest> entries() const;
  // The entries so far, which no longer count against the run.
  std::vector<RefusedRequest> take();
  bool empty() const;
  std::string json() const;  // a JSON array; "[]" when nothing was refused

  // Called (on the server's thread) for every refusal as it is recorded.
  void on_refusal(std::function<void(const RefusedRequest&)> listener);
  // A test that provokes refusals on purpose says so; the record then does not count against it.
  void provoked_on_purpose();
  bool provoked() const;

 private:
  mutable std::mutex mutex_;
  std::deque<RefusedRequest> entries_;
  std::function<void(const RefusedRequest&)> listener_;
  bool provoked_ = false;
};

// The request as it came on the wire (request line, header lines, body), cut at kRefusalBytes.
std::string wire_copy(const Request& request);

// Refusals that a simulator held when it was destroyed although nobody took them or said they
// were provoked; test mains fail the running test on them. Each entry is one line.
void leave_behind(const std::vector<RefusedRequest>& refusals);
std::vector<std::string> take_left_behind_refusals();

}  // namespace sim
