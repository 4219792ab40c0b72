#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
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

// Test seam: while an instance lives, every atomic write, on any thread, calls `before_rename`
// just before its rename and fails there with the errno it returns (0: the write goes on), as a
// crash or a full disk at that point would. The newest instance is the one called.
class AtomicWriteHook {
 public:
  explicit AtomicWriteHook(std::function<int()> before_rename);
  ~AtomicWriteHook();
  AtomicWriteHook(const AtomicWriteHook&) = delete;
  AtomicWriteHook& operator=(const AtomicWriteHook&) = delete;

 private:
  std::shared_ptr<const std::function<int()>> previous_;
};

// Test seam: while an instance lives, atomic writes stop just before the rename and fail with
// `error_number`.
class FailAtomicWritesBeforeRename : public AtomicWriteHook {
 public:
  explicit FailAtomicWritesBeforeRename(int error_number = EIO)
      : AtomicWriteHook([error_number] { return error_number; }) {}
};

}  // namespace railmate
