#include "engine/log_file/rotating_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>

namespace railmate {

RotatingFile::RotatingFile(std::filesystem::path path, std::size_t max_bytes, std::size_t rotated)
    : path_(std::move(path)), max_bytes_(max_bytes), rotated_(rotated) {}

RotatingFile::~RotatingFile() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string RotatingFile::failure(const std::string& what) const { return what + ": " + std::strerror(errno); }

std::filesystem::path RotatingFile::numbered(std::size_t index) const {
  if (index == 0) return path_;
  return path_.parent_path() /
         (path_.stem().string() + "." + std::to_string(index) + path_.extension().string());
}

std::string RotatingFile::reopen(const char* mode) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = std::fopen(path_.c_str(), mode);
  if (file_ == nullptr) return failure("Failed opening file " + path_.string() + " for writing");
  struct stat status {};
  size_ = ::fstat(::fileno(file_), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
  return {};
}

std::string RotatingFile::open() {
  std::error_code ignored;  // a folder that cannot be made shows as the file failing to open
  std::filesystem::create_directories(path_.parent_path(), ignored);
  return reopen("ab");
}

std::string RotatingFile::rotate() {
  std::fclose(file_);
  file_ = nullptr;
  for (std::size_t index = rotated_; index > 0; --index) {
    const std::filesystem::path from = numbered(index - 1);
    std::error_code error;
    if (!std::filesystem::exists(from, error)) continue;
    const std::filesystem::path to = numbered(index);
    std::filesystem::remove(to, error);
    std::filesystem::rename(from, to, error);
    if (error) {
      // Emptied all the same, so the file never grows beyond its limit.
      const std::string reopened = reopen("wb");
      if (!reopened.empty()) return reopened;
      return "Failed renaming " + from.string() + " to " + to.string() + ": " + error.message();
    }
  }
  return reopen("wb");
}

std::string RotatingFile::write_line(const std::string& line) {
  if (file_ == nullptr) {
    if (std::string problem = open(); !problem.empty()) return problem;
  }
  const std::size_t bytes = line.size() + 1;
  if (size_ > 0 && size_ + bytes > max_bytes_) {
    if (std::string problem = rotate(); !problem.empty()) return problem;
  }
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF;
  if (!written) return failure("Failed writing to file " + path_.string());
  size_ += bytes;
  if (std::fflush(file_) != 0) return failure("Failed flush to file " + path_.string());
  return {};
}

}  // namespace railmate
