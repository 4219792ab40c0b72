#include "line_stream.h"

#include <mutex>

namespace railmate {
namespace {

// Recursive: write_line into a LineStream holds it while the stream's flush takes it again.
std::recursive_mutex& lines_lock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

LineStream::LineStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) { rdbuf(&buffer_); }

LineStream::~LineStream() { flush(); }

int LineStream::Buffer::sync() {
  const std::string text = str();
  if (text.empty()) return 0;
  str({});
  std::lock_guard lock(lines_lock());
  target_ << text << std::flush;
  return target_ ? 0 : -1;
}

void write_line(std::ostream& target, const std::string& text) {
  std::lock_guard lock(lines_lock());
  target << text << std::endl;
}

}  // namespace railmate
