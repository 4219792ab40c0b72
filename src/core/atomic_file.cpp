#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace railmate {
namespace {

thread_local int fail_before_rename = 0;  // the errno to fail with; 0: no failure

// Closes the descriptor and removes the temporary file unless the rename took it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& beside) {
    std::string pattern = beside.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ >= 0) path_ = name.data();
  }
  ~TemporaryFile() {
    close();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  bool rename_to(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The rename itself lives in the directory; without this a power cut may forget it.
void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path replacement_target(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_symlink(file, error)) {
    auto resolved = std::filesystem::canonical(file, error);
    if (!error) return resolved;
  }
  return file;
}

int last_error() { return errno != 0 ? errno : EIO; }

// 0, or the errno of the step that failed (taken before the temporary file is cleaned up).
int replace_file(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path directory = target.parent_path();
  std::error_code error;
  if (!directory.empty()) std::filesystem::create_directories(directory, error);
  if (error) return error.value();
  TemporaryFile temporary(target);
  if (!temporary.opened()) return last_error();
  if (::fchmod(temporary.fd(), S_IRUSR | S_IWUSR) != 0) return last_error();
  if (!write_all(temporary.fd(), bytes)) return last_error();
  if (::fsync(temporary.fd()) != 0) return last_error();
  if (!temporary.close()) return last_error();
  if (fail_before_rename != 0) return fail_before_rename;
  if (!temporary.rename_to(target)) return last_error();
  sync_directory(directory);
  return 0;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::error_code* error) {
  const int failure = replace_file(replacement_target(file), bytes);
  if (error) *error = std::error_code(failure, std::generic_category());
  return failure == 0;
}

FailAtomicWritesBeforeRename::FailAtomicWritesBeforeRename(int error_number) : previous_(fail_before_rename) {
  fail_before_rename = error_number;
}

FailAtomicWritesBeforeRename::~FailAtomicWritesBeforeRename() { fail_before_rename = previous_; }

}  // namespace railmate
