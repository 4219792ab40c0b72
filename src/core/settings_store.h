#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace railmate {

// Why a write of the settings file did not reach the disk. The value written is kept in memory.
enum class SaveProblem {
  ReadOnly,  // the folder or the file may not be written (permissions, a read-only file system)
  DiskFull,  // no space or quota left
  NotAFile,  // a directory (or another non-file) is where the file or its folder should be
  NotRead,   // the existing file could not be read (or is too large), so it is never replaced
  Other,     // anything else; `detail` says what
};

struct SaveFailure {
  SaveProblem problem = SaveProblem::Other;
  std::string file;    // the settings file's path
  std::string detail;  // the system's words for the error

  // One sentence for a person, e.g. "Settings could not be saved to /x/train_config.ini: the
  // folder or the file is read-only (Read-only file system)."
  std::string text() const;
  bool operator==(const SaveFailure&) const = default;
};

inline constexpr std::uintmax_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// How the settings file was found when the store opened it.
enum class SettingsLoadStatus {
  Loaded,    // read (it may be empty)
  Absent,    // no file yet: defaults; the first write creates it
  TooLarge,  // above kMaxSettingsFileBytes: not read; defaults in memory; never replaced
  Unusable,  // a directory, unreadable, not a regular file, a dangling link or a loop of links:
             // defaults in memory. An existing file is never replaced; a dangling link is
             // written through like a live one.
};

struct SettingsLoadOutcome {
  SettingsLoadStatus status = SettingsLoadStatus::Absent;
  std::string detail;  // for TooLarge and Unusable: what was found

  // One sentence for a person; empty for Loaded and Absent.
  std::string text(const std::filesystem::path& file) const;
};

// The settings file: INI sections and keys, names matched without regard to ASCII case.
// Values are UTF-8 in memory; the file is GBK on disk (GB18030 and UTF-8 are accepted on
// reading). Every write is persisted with an atomic replace and owner-only access: at once, or
// for the writes that should not wait for the disk, on a thread of the store's own. Reads never
// wait for the disk.
class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path file);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::filesystem::path& path() const;
  const SettingsLoadOutcome& load_outcome() const;

  // The stored value, or `fallback` when the section or key is missing.
  std::string read(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  bool contains(std::string_view section, std::string_view key) const;

  // Sets one value and rewrites the file; false when the file could not be written (the old
  // file is then left as it was, and the value is kept in memory). Names and values that the
  // file cannot hold on one line (line breaks, a zero byte, "=" in a key, "]" in a section,
  // invalid UTF-8) are refused: false, and nothing changes. So is every write while the file
  // exists but could not be read, which would otherwise replace it with what little was read.
  // A value the file already holds (same text under the same names, written or read by this
  // store) leaves the file untouched: true without a rewrite.
  bool write(std::string_view section, std::string_view key, std::string_view value);

  // Sets several values of one section with a single rewrite, so the file holds all of them or
  // none. Same result as `write`.
  bool write_all(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values);

  // `write_all` without waiting for the disk: the same checks, and the values in memory for
  // every read right after, but the file is replaced on the store's own thread. Saves that come
  // faster than the disk fold into one replacement of the newest state; a later `write` is never
  // overwritten by an older state. Values memory holds already, written or about to be, ask for
  // no replacement. False only when refused; a failure of the file is reported through
  // on_save_failure. The destructor waits for these saves.
  bool write_all_in_background(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values);

  // Blocks until every background save asked for before has reached the file or failed (and
  // the failure has been reported).
  void wait_for_background_saves();

  // Section names in file order (keys above the first section header belong to none).
  std::vector<std::string> sections() const;

  // Called (on the writing thread, outside the store's locks; for a background save that is the
  // store's own thread) when a write could not be persisted, once per cause: again only when the
  // cause differs from the last one reported or a write has succeeded in between. Refused names
  // and values are no failures of the file.
  void on_save_failure(std::function<void(const SaveFailure&)> handler);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where the settings file lives: the command line's --config when given; else train_config.ini
// beside the executable when it exists (portable use); else
// $XDG_CONFIG_HOME/railmate/train_config.ini (default ~/.config/railmate/).
std::filesystem::path resolve_settings_path(const std::optional<std::filesystem::path>& from_command_line,
                                            const std::filesystem::path& executable_dir);

}  // namespace railmate
