#pragma once

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace railmate {

// Replaces `file` with `bytes` so that a reader, a crash or a full disk sees either the whole
// old content or the whole new one: a temporary file in the same directory is written, flushed
// to disk and renamed over `file`. The result is readable and writable by its owner only; a
// missing directory is created. A symbolic link is followed, so the file it points to is
// replaced. False when anything failed; `file` is then left as it was and `error` (when given)
// says why.
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::error_code* error = nullptr);

// Removes what killed writes of `file` left behind: its temporary siblings, named like it plus a
// dot and six letters or digits. Another program writing the same file at this moment would
// lose its write; two programs never share a settings file at once.
void remove_stale_temporaries(const std::filesystem::path& file);

// Test seam: while an instance lives, atomic writes on the same thread stop just before the
// rename and fail with `error_number`, as a crash or a full disk at that point would.
class FailAtomicWritesBeforeRename {
 public:
  explicit FailAtomicWritesBeforeRename(int error_number = EIO);
  ~FailAtomicWritesBeforeRename();
  FailAtomicWritesBeforeRename(const FailAtomicWritesBeforeRename&) = delete;
  FailAtomicWritesBeforeRename& operator=(const FailAtomicWritesBeforeRename&) = delete;

 private:
  int previous_;
};

}  // namespace railmate
