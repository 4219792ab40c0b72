#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace railmate {

// A text file that lines are appended to, each reaching the disk before the next, and that is
// rotated by size: before a line would take it beyond `max_bytes` it becomes name.1.ext, the
// older ones move up to name.`rotated`.ext and the oldest is dropped. An empty file is never
// rotated, so a line longer than the limit still goes in. Use it from one thread.
class RotatingFile {
 public:
  RotatingFile(std::filesystem::path path, std::size_t max_bytes, std::size_t rotated);
  ~RotatingFile();
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  // Appends `line` and a line end, opening the file (and making its folder) at the first line
  // and rotating first when it is due. Empty when it was written; else what went wrong, for a
  // person. A file that could not be opened is tried again at the next line.
  std::string write_line(const std::string& line);

 private:
  std::string open();
  std::filesystem::path numbered(std::size_t index) const;
  std::string rotate();
  std::string reopen(const char* mode);
  std::string failure(const std::string& what) const;

  std::filesystem::path path_;
  std::size_t max_bytes_;
  std::size_t rotated_;
  std::FILE* file_ = nullptr;
  std::size_t size_ = 0;  // what the file holds, counted as it is written
};

}  // namespace railmate
