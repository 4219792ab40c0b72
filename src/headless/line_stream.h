#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace railmate {

// A stream for one thread whose text reaches `target` in whole pieces: it gathers until a flush
// (std::endl) and then goes to `target` at once, under a lock that every LineStream and
// write_line share. Accounts playing on threads of their own thus never split each other's
// lines. (std::osyncstream would do, but its emit() clashes with Qt's keyword.)
class LineStream final : public std::ostream {
 public:
  explicit LineStream(std::ostream& target);
  ~LineStream() override;
  LineStream(const LineStream&) = delete;
  LineStream& operator=(const LineStream&) = delete;

 private:
  class Buffer final : public std::stringbuf {
   public:
    explicit Buffer(std::ostream& target) : target_(target) {}

   protected:
    int sync() override;

   private:
    std::ostream& target_;
  };

  Buffer buffer_;
};

// Writes `text` and a line end to `target` whole, under the lock of the LineStreams.
void write_line(std::ostream& target, const std::string& text);

}  // namespace railmate
