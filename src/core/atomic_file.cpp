#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace railmate {
namespace {

// mkstemp's pattern: the six X become letters and digits.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// The newest AtomicWriteHook's function; none outside tests.
std::mutex hook_mutex;
std::shared_ptr<const std::function<int()>> before_rename_hook;

int failure_from_hook() {
  std::shared_ptr<const std::function<int()>> hook;
  {
    std::lock_guard lock(hook_mutex);
    hook = before_rename_hook;
  }
  return hook ? (*hook)() : 0;
}

// Closes the descriptor and removes the temporary file unless the rename took it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& beside) {
    std::string pattern = beside.string() + std::string(kTemporarySuffix);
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

// The file a write replaces: `file`, or where its chain of links ends, whether that exists yet
// or not (a dangling link is written through like a live one, never replaced by a file).
// nullopt with `error` set for a loop or a link that cannot be read.
std::optional<std::filesystem::path> replacement_target(const std::filesystem::path& file, int& error) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::filesystem::path current = file;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    std::error_code status_error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, status_error))) return current;
    std::error_code link_error;
    const std::filesystem::path next = std::filesystem::read_symlink(current, link_error);
    if (link_error) {
      error = link_error.value();
      return std::nullopt;
    }
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  error = ELOOP;
  return std::nullopt;
}

bool is_temporary_name(std::string_view name, std::string_view file_name) {
  if (name.size() != file_name.size() + kTemporarySuffix.size() || !name.starts_with(file_name) ||
      name[file_name.size()] != '.') {
    return false;
  }
  const std::string_view random = name.substr(file_name.size() + 1);
  return std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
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
  if (const int failure = failure_from_hook(); failure != 0) return failure;
  if (!temporary.rename_to(target)) return last_error();
  sync_directory(directory);
  return 0;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::error_code* error) {
  int failure = 0;
  if (const auto target = replacement_target(file, failure)) failure = replace_file(*target, bytes);
  if (error) *error = std::error_code(failure, std::generic_category());
  return failure == 0;
}

void remove_stale_temporaries(const std::filesystem::path& file) {
  int error = 0;
  const auto target = replacement_target(file, error);
  if (!target) return;
  const std::filesystem::path directory = target->parent_path().empty() ? "." : target->parent_path();
  const std::string file_name = target->filename().string();
  std::error_code listing_error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, listing_error)) {
    std::error_code entry_error;
    if (entry.is_symlink(entry_error) || !entry.is_regular_file(entry_error)) continue;
    if (is_temporary_name(entry.path().filename().string(), file_name)) {
      std::filesystem::remove(entry.path(), entry_error);
    }
  }
}

AtomicWriteHook::AtomicWriteHook(std::function<int()> before_rename) {
  auto hook = std::make_shared<const std::function<int()>>(std::move(before_rename));
  std::lock_guard lock(hook_mutex);
  previous_ = std::exchange(before_rename_hook, std::move(hook));
}

AtomicWriteHook::~AtomicWriteHook() {
  std::lock_guard lock(hook_mutex);
  before_rename_hook = std::move(previous_);
}

}  // namespace railmate
