/*
 * Collects refused requests in a bounded queue behind one mutex, copies each to a listener, and
 * renders them as JSON or single lines. Readers get copies, either leaving the queue as it is or
 * emptying it. A second, process-wide list with its own mutex holds finished lines, so they
 * outlive the record they came from.
 */
#include "refusal_record.h"

#include <boost/json.hpp>

#include "http_server.h"

namespace sim {

std::string RefusedRequest::json() const {
  return boost::json::serialize(boost::json::object{{"site", site},
                                                    {"request", request},
                                                    {"res", res},
                                                    {"status", status},
                                                    {"reason", reason},
                                                    {"bytes", bytes}});
}

// Gives, for example, "refused server /check: no Host (HTTP 400) <- GET /check HTTP/1.1".
std::string RefusedRequest::line() const {
  std::string text = "refused " + site + " " + request + ": " + reason;
  // A non-zero res wins over the HTTP status, since a game refusal is told by its res.
  text += res != 0 ? " (res " + std::to_string(res) + ")" : " (HTTP " + std::to_string(status) + ")";
  // When the bytes hold no line end, find returns npos and substr keeps them whole.
  std::string first_line = bytes.substr(0, bytes.find("\r\n"));
  return text + " <- " + first_line;
}

void RefusalRecord::add(RefusedRequest refusal) {
  std::function<void(const RefusedRequest&)> listener;
  {
    std::lock_guard lock(mutex_);
    // Stores a copy because the listener below still needs the refusal. The 1001st entry pushes
    // out the oldest.
    entries_.push_back(refusal);
    while (entries_.size() > kRefusalsKept) entries_.pop_front();
    // The listener is copied under the lock and called after it is released. A listener may
    // therefore read this record without deadlocking on the mutex, and on_refusal may replace it
    // while it runs.
    listener = listener_;
  }
  if (listener) listener(refusal);
}

void RefusalRecord::add(const std::string& site, const Request& request, int res, int status, std::string reason) {
  add(RefusedRequest{site, request.path(), res, status, std::move(reason), wire_copy(request)});
}

std::vector<RefusedRequest> RefusalRecord::entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::vector<RefusedRequest> RefusalRecord::take() {
  std::lock_guard lock(mutex_);
  std::vector<RefusedRequest> taken(entries_.begin(), entries_.end());
  // Copying and clearing happen under one lock, so a refusal added meanwhile is either in the
  // result or still in the record.
  entries_.clear();
  return taken;
}

bool RefusalRecord::empty() const {
  std::lock_guard lock(mutex_);
  return entries_.empty();
}

std::string RefusalRecord::json() const {
  std::string text = "[";
  // Works on the copy from entries(), which takes the lock itself; holding mutex_ here as well
  // would deadlock. The text is longer than "[" from the second entry on, which is when a comma is
  // due.
  for (const auto& entry : entries()) text += (text.size() > 1 ? "," : "") + entry.json();
  return text + "]";
}

void RefusalRecord::on_refusal(std::function<void(const RefusedRequest&)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void RefusalRecord::provoked_on_purpose() {
  std::lock_guard lock(mutex_);
  provoked_ = true;
}

bool RefusalRecord::provoked() const {
  std::lock_guard lock(mutex_);
  return provoked_;
}

std::string wire_copy(const Request& request) {
  // The body is cut before joining so that a large one is not copied whole, and the total is cut
  // again below. With 100 bytes of head and a 3000-byte body, 2148 bytes are joined and 2048 kept.
  std::string wire = request.method + " " + request.target + " " + request.version + "\r\n" + request.header_lines() +
                     "\r\n" + request.body.substr(0, kRefusalBytes);
  if (wire.size() > kRefusalBytes) wire.resize(kRefusalBytes);
  return wire;
}

namespace {

std::mutex left_behind_mutex;
std::vector<std::string>& left_behind_lines() {
  // Built on first use, so it is ready even for a caller that runs during static initialisation.
  // Callers hold left_behind_mutex while they use the reference.
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void leave_behind(const std::vector<RefusedRequest>& refusals) {
  std::lock_guard lock(left_behind_mutex);
  for (const auto& refusal : refusals) left_behind_lines().push_back(refusal.line());
}

std::vector<std::string> take_left_behind_refusals() {
  std::lock_guard lock(left_behind_mutex);
  // Hands over the lines and leaves an empty list, so each line is reported once.
  return std::exchange(left_behind_lines(), {});
}

}  // namespace sim
