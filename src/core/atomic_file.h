#pragma once

#include <filesystem>
#include <string_view>

namespace railmate {

// Replaces `file` with `bytes` so that a reader, a crash or a full disk sees either the whole
// old content or the whole new one: a temporary file in the same directory is written, flushed
// to disk and renamed over `file`. The result is readable and writable by its owner only; a
// missing directory is created. A symbolic link is followed, so the file it points to is
// replaced. False when anything failed; `file` is then left as it was.
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes);

// Test seam: while an instance lives, atomic writes on the same thread stop just before the
// rename and fail, as a crash or a full disk at that point would.
class FailAtomicWritesBeforeRename {
 public:
  FailAtomicWritesBeforeRename();
  ~FailAtomicWritesBeforeRename();
  FailAtomicWritesBeforeRename(const FailAtomicWritesBeforeRename&) = delete;
  FailAtomicWritesBeforeRename& operator=(const FailAtomicWritesBeforeRename&) = delete;

 private:
  bool previous_;
};

}  // namespace railmate
