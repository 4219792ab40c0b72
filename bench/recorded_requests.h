/*
 * Carries strings and whole requests over a file descriptor as a plain run of fields. The writing
 * side builds the complete text in memory with put_field and sends it with write_all; the reading
 * side takes it apart with get_field, which reads exactly the announced number of bytes and so
 * never eats into the next field. Nothing in the stream names a field, so both sides must keep the
 * same order.
 */
#pragma once

// Requests as the simulator recorded them, and the length-prefixed fields they travel in
// between processes: 16 decimal digits, then the bytes.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace railmate::bench {

struct RecordedRequest {
  std::string method;
  std::string target;
  std::string header_lines;
  std::string body;
};

inline void put_field(std::string& out, const std::string& field) {
  // 16 digits and the terminating zero; "GET" travels as 0000000000000003GET.
  char size[17];
  std::snprintf(size, sizeof size, "%016zu", field.size());
  out += size;
  out += field;
}

inline void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A pipe may take fewer bytes than offered, so the rest is offered again from where it
    // stopped.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

inline bool read_exactly(int fd, std::string& out, std::size_t size) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, out.data() + done, size - done);
    // 0 means the other end closed before all bytes came; out then still has its full size, with
    // zero bytes at the tail.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

inline bool get_field(int fd, std::string& field) {
  std::string size;
  if (!read_exactly(fd, size, 16)) return false;
  // stoull reads base 10, so the leading zeros do no harm; a size of 0 succeeds without another
  // read.
  return read_exactly(fd, field, std::stoull(size));
}

// The count, then each request's four fields.
inline std::string requests_fields(const std::vector<RecordedRequest>& requests) {
  std::string out;
  put_field(out, std::to_string(requests.size()));
  for (const RecordedRequest& request : requests) {
    put_field(out, request.method);
    put_field(out, request.target);
    put_field(out, request.header_lines);
    put_field(out, request.body);
  }
  return out;
}

// On false the vector may already have its full length with later requests still blank, so the
// caller has to discard it.
inline bool read_requests(int fd, std::vector<RecordedRequest>& requests) {
  std::string count;
  if (!get_field(fd, count)) return false;
  requests.resize(std::stoull(count));
  for (RecordedRequest& request : requests) {
    if (!get_field(fd, request.method) || !get_field(fd, request.target) || !get_field(fd, request.header_lines) ||
        !get_field(fd, request.body)) {
      return false;
    }
  }
  return true;
}

}  // namespace railmate::bench
