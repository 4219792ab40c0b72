#include "core/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/atomic_file.h"
#include "core/coalescing_worker.h"
#include "core/encoding.h"
#include "core/text.h"

namespace railmate {
namespace {

std::string error_text(int error_number) { return std::error_code(error_number, std::generic_category()).message(); }

// What opening the path for reading tells about it, when it cannot be read.
SettingsLoadOutcome unopenable(const std::filesystem::path& file, int error_number) {
  std::error_code error;
  if (error_number == ENOENT && std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
    return {SettingsLoadStatus::Unusable,
            "it is a link to nothing (" + std::filesystem::read_symlink(file, error).string() + ")"};
  }
  if (error_number == ENOENT) return {SettingsLoadStatus::Absent, ""};
  if (error_number == ELOOP) return {SettingsLoadStatus::Unusable, "its links form a loop"};
  return {SettingsLoadStatus::Unusable, "it cannot be opened (" + error_text(error_number) + ")"};
}

// The whole file, unless it is no regular file or larger than kMaxSettingsFileBytes: then
// nothing is read (not even to find out how large a growing file has become).
SettingsLoadOutcome read_whole_file(const std::filesystem::path& file, std::string& bytes) {
  // Not blocking: a named pipe in place of the file must not hang the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unopenable(file, errno);
  struct stat info {};
  SettingsLoadOutcome outcome{SettingsLoadStatus::Loaded, ""};
  if (::fstat(fd, &info) != 0) {
    outcome = {SettingsLoadStatus::Unusable, "it cannot be examined (" + error_text(errno) + ")"};
  } else if (S_ISDIR(info.st_mode)) {
    outcome = {SettingsLoadStatus::Unusable, "it is a directory"};
  } else if (!S_ISREG(info.st_mode)) {
    outcome = {SettingsLoadStatus::Unusable, "it is not a regular file"};
  } else if (static_cast<uintmax_t>(info.st_size) > kMaxSettingsFileBytes) {
    outcome = {SettingsLoadStatus::TooLarge, std::to_string(info.st_size) + " bytes"};
  }
  char buffer[65536];
  while (outcome.status == SettingsLoadStatus::Loaded) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      outcome = {SettingsLoadStatus::Unusable, "it cannot be read (" + error_text(errno) + ")"};
    } else if (bytes.size() + static_cast<size_t>(got) > kMaxSettingsFileBytes) {
      outcome = {SettingsLoadStatus::TooLarge, "it grew while being read"};
    } else {
      bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  if (outcome.status != SettingsLoadStatus::Loaded) bytes.clear();
  return outcome;
}

// Zero bytes (a crash of an older, non-atomic writer leaves runs of them) would end the parse
// early; read as line ends they keep the lines around them. No code page uses 0 inside a character.
std::string zeros_as_line_ends(std::string bytes) {
  std::replace(bytes.begin(), bytes.end(), '\0', '\n');
  return bytes;
}

// A line that is neither UTF-8 nor GB18030 (say, cut in the middle of a character) still gives
// its readable part, so one bad byte does not cost the rest of the file.
std::string salvage_line(std::string_view line) {
  if (is_valid_utf8(line)) return std::string(line);
  if (auto text = gb18030_to_utf8(line)) return *text;
  return utf8_to_local(line);
}

constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

// Files of existing users are GBK; files edited by hand are often UTF-8. A UTF-8 signature is
// dropped and not written back.
std::string decode_file_text(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Signature.size()) == kUtf8Signature) bytes.remove_prefix(kUtf8Signature.size());
  if (is_valid_utf8(bytes)) return std::string(bytes);
  if (auto text = gb18030_to_utf8(bytes)) return *text;
  std::string text;
  size_t start = 0;
  for (;;) {
    const size_t end = bytes.find('\n', start);
    text += salvage_line(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    text += '\n';
    start = end + 1;
  }
  return text;
}

// Lines the parser would drop (no section, key, comment or blank line: "this is not ini",
// "=novalue", "]]]", an unclosed "[10001") pass through it as comments carrying this mark and
// are written back as they were. An unclosed "[" would otherwise also swallow the lines below.
constexpr std::string_view kKeptLineMark = ";\x01";
// Comments and kept lines after the last key belong to no entry and the parser would drop them;
// this key, added at the end on loading and left out on saving, holds them.
constexpr std::string_view kTailAnchor = "\x01=";

bool parser_drops(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  if (line[first] == ';' || line[first] == '#') return false;
  if (line[first] == '[') return line.find(']', first) == std::string_view::npos;
  const size_t equals = line.find('=', first);
  return equals == std::string_view::npos || equals == first;
}

// Calls `each` with every line of `text`, without its line end: LF, CR LF or a lone CR, as the
// parser reads them.
template <class Each>
void for_each_line(std::string_view text, Each each) {
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    each(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const size_t line_end_size = text.substr(end, 2) == "\r\n" ? 2 : 1;
    text.remove_prefix(end + line_end_size);
  }
}

// A line of the file that reads like one of the marks above, once the parser has trimmed it,
// would lose its first bytes, or vanish, when the marks come off on saving (or its key would
// merge with the anchor's): it is kept like a dropped line instead.
bool looks_like_a_mark(std::string_view line) {
  line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  if (line.starts_with(kKeptLineMark)) return true;
  const std::string_view key = line.substr(0, line.find('='));
  return key.size() < line.size() && key.substr(0, key.find_last_not_of(" \t") + 1) == kTailAnchor.substr(0, 1);
}

std::string mark_dropped_lines(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  bool tail_needs_anchor = false;
  for_each_line(text, [&](std::string_view line) {
    const bool dropped = parser_drops(line) || looks_like_a_mark(line);
    if (dropped) result += kKeptLineMark;
    result += line;
    result += '\n';
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) tail_needs_anchor = dropped || line[first] == ';' || line[first] == '#';
  });
  if (tail_needs_anchor) (result += kTailAnchor) += '\n';
  return result;
}

std::string unmark_dropped_lines(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for_each_line(text, [&](std::string_view line) {
    if (line == kTailAnchor) return;
    if (line.substr(0, kKeptLineMark.size()) == kKeptLineMark) line.remove_prefix(kKeptLineMark.size());
    result += line;
    result += '\n';
  });
  return result;
}

// GBK keeps the file readable by older tools; a character GBK lacks makes the whole file
// GB18030 (a superset that reads the same for every GBK character) rather than lose it. The
// file is written as UTF-8 instead when neither holds the text (some private-use characters,
// U+E832 among them) or when their bytes would read back as other text: the reader takes a file
// that is valid UTF-8 as UTF-8 ("浣犲ソ" in GBK is) and drops a UTF-8 signature at its start
// ("锘" leads GBK bytes that begin like one).
std::string encode_file_text(const std::string& text) {
  auto local = utf8_to_gbk(text);
  if (!local) local = utf8_to_gb18030(text);
  if (local && decode_file_text(*local) == text) return *local;
  return text.starts_with(kUtf8Signature) ? std::string(kUtf8Signature) + text : text;
}

bool fits_one_line(std::string_view text) {
  return is_valid_utf8(text) && text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool storable_section(std::string_view section) {
  return fits_one_line(section) && section.find(']') == std::string_view::npos;
}

bool storable_key(std::string_view key) {
  return fits_one_line(key) && !key.empty() && key.find('=') == std::string_view::npos && key.front() != ';' &&
         key.front() != '#' && key.front() != '[' && key.front() != kTailAnchor.front();
}

SaveProblem problem_of(int error_number) {
  switch (error_number) {
    case EROFS:
    case EACCES:
    case EPERM: return SaveProblem::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SaveProblem::DiskFull;
    case EISDIR:
    case ENOTDIR:
    case EEXIST:  // a file where the folder should be
    case ELOOP: return SaveProblem::NotAFile;
    default: return SaveProblem::Other;
  }
}

}  // namespace

std::string SaveFailure::text() const {
  std::string reason;
  switch (problem) {
    case SaveProblem::ReadOnly: reason = "the folder or the file is read-only"; break;
    case SaveProblem::DiskFull: reason = "the disk is full"; break;
    case SaveProblem::NotAFile: reason = "something that is not a file is in its place or in its folder's"; break;
    case SaveProblem::NotRead: reason = "the existing file could not be read, so it is left as it is"; break;
    case SaveProblem::Other: reason = "the file could not be written"; break;
  }
  return "Settings could not be saved to " + file + ": " + reason + (detail.empty() ? "" : " (" + detail + ")") + ".";
}

struct SettingsStore::Impl {
  enum class Persist { Now, InBackground };

  // What a write did to memory.
  struct Change {
    enum Kind { Refused, AlreadyHeld, Made } kind;
    uint64_t generation = 0;  // for Made: the state that holds it
  };

  std::filesystem::path file;
  // Guards the state (everything but `replacing`); never held while the disk is waited for.
  mutable std::mutex mutex;
  // One replacement of the file at a time, each of the newest state: an older rendering never
  // lands after a newer one. Taken before `mutex`.
  std::mutex replacing;
  std::function<void(const SaveFailure&)> on_failure;
  std::optional<SaveFailure> last_failure;  // reported and not yet followed by a success
  CSimpleIniA ini{true};
  // The file exists but could not be read: writing would replace it with next to nothing.
  bool unreadable = false;
  SaveProblem unreadable_problem = SaveProblem::NotRead;
  // Changes made in memory, and how many of them the file holds: fewer while a replacement is
  // pending, or after one failed or was cut short. `owed`: the state a pending background
  // replacement will write (0 when none is pending or the last attempt at it failed).
  uint64_t generation = 0;
  uint64_t persisted = 0;
  uint64_t owed = 0;
  SettingsLoadOutcome outcome;
  // Last, so it is joined while everything its job uses still exists.
  CoalescingWorker background{[this] { persist_up_to(newest_generation()); }};

  void load() {
    ini.SetSpaces(false);
    std::string bytes;
    outcome = read_whole_file(file, bytes);
    // A file that is there but was not read must never be replaced by what little is known.
    std::error_code error;
    unreadable = outcome.status == SettingsLoadStatus::TooLarge ||
                 (outcome.status == SettingsLoadStatus::Unusable && std::filesystem::exists(file, error));
    if (std::filesystem::is_directory(file, error)) unreadable_problem = SaveProblem::NotAFile;
    if (outcome.status == SettingsLoadStatus::Loaded) {
      ini.LoadData(mark_dropped_lines(decode_file_text(zeros_as_line_ends(std::move(bytes)))));
    }
  }

  bool may_replace_file() {
    if (unreadable) {
      std::error_code error;
      unreadable = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    }
    return !unreadable;
  }

  // Memory has every value and the file holds `file_generation` of it, so replacing the file
  // would only cost its fsyncs.
  bool holds(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values,
             uint64_t file_generation) const {
    if (file_generation != generation) return false;
    const std::string section_name(section);
    return std::all_of(values.begin(), values.end(), [&](const auto& entry) {
      const char* held = ini.GetValue(section_name.c_str(), entry.first.c_str(), nullptr);
      return held && held == entry.second;
    });
  }

  bool set(std::string_view section, std::string_view key, std::string_view value) {
    return ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str()) >= 0;
  }

  // Puts the values into memory; the file is left to the caller. A background save counts the
  // replacement pending already as done: it writes the newest state.
  Change apply(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values,
               Persist how) {
    if (!storable_section(section)) return {Change::Refused};
    for (const auto& [key, value] : values) {
      if (!storable_key(key) || !fits_one_line(value)) return {Change::Refused};
    }
    std::optional<SaveFailure> to_report;
    std::function<void(const SaveFailure&)> handler;
    {
      std::lock_guard lock(mutex);
      if (may_replace_file()) {
        if (holds(section, values, how == Persist::Now ? persisted : std::max(persisted, owed))) {
          return {Change::AlreadyHeld};
        }
        ++generation;
        for (const auto& [key, value] : values) {
          if (!set(section, key, value)) return {Change::Refused};
        }
        if (how == Persist::InBackground) owed = generation;
        return {Change::Made, generation};
      }
      to_report = note_outcome(failure(unreadable_problem, ""));
      handler = on_failure;
    }
    if (to_report && handler) handler(*to_report);
    return {Change::Refused};
  }

  uint64_t newest_generation() const {
    std::lock_guard lock(mutex);
    return generation;
  }

  // Replaces the file with what memory holds now, unless it holds `wanted` or a newer state
  // already; true when it does afterwards. A failure is reported here, outside both locks.
  bool persist_up_to(uint64_t wanted) {
    std::optional<SaveFailure> to_report;
    std::function<void(const SaveFailure&)> handler;
    bool held = false;
    {
      std::lock_guard replacement(replacing);
      std::string text;
      uint64_t rendered = 0;
      std::optional<SaveFailure> problem;
      {
        std::lock_guard lock(mutex);
        if (persisted >= wanted) return true;
        rendered = generation;
        if (ini.Save(text, false) < 0) problem = failure(SaveProblem::Other, "");
      }
      if (!problem) problem = replace_file(text);
      std::lock_guard lock(mutex);
      held = !problem;
      if (held) persisted = rendered;
      if (!held && owed <= rendered) owed = 0;  // nothing pending will write it now
      to_report = note_outcome(std::move(problem));
      handler = on_failure;
    }
    if (to_report && handler) handler(*to_report);
    return held;
  }

  // nullopt when the file now holds `rendered`.
  std::optional<SaveFailure> replace_file(const std::string& rendered) const {
    std::error_code error;
    if (write_file_atomically(file, encode_file_text(unmark_dropped_lines(rendered)), &error)) return std::nullopt;
    return failure(problem_of(error.value()), error.message());
  }

  SaveFailure failure(SaveProblem problem, std::string detail) const {
    return SaveFailure{problem, file.string(), std::move(detail)};
  }

  // The failure to report now, if any: each cause once until a write succeeds.
  std::optional<SaveFailure> note_outcome(std::optional<SaveFailure> outcome) {
    if (!outcome || outcome == last_failure) {
      last_failure = std::move(outcome);
      return std::nullopt;
    }
    last_failure = outcome;
    return outcome;
  }
};

SettingsStore::SettingsStore(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
  remove_stale_temporaries(impl_->file);
  impl_->load();
}

SettingsStore::~SettingsStore() = default;

const std::filesystem::path& SettingsStore::path() const { return impl_->file; }

const SettingsLoadOutcome& SettingsStore::load_outcome() const { return impl_->outcome; }

std::string SettingsLoadOutcome::text(const std::filesystem::path& file) const {
  switch (status) {
    case SettingsLoadStatus::Loaded:
    case SettingsLoadStatus::Absent: return {};
    case SettingsLoadStatus::TooLarge:
      return "The settings file " + file.string() + " is larger than 16 MB (" + detail +
             "); it was not read and is left as it is.";
    case SettingsLoadStatus::Unusable: return "The settings file " + file.string() + " cannot be used: " + detail + ".";
  }
  return {};
}

std::string SettingsStore::read(std::string_view section, std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(impl_->mutex);
  const char* value = impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return value ? std::string(value) : std::string(fallback);
}

bool SettingsStore::contains(std::string_view section, std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr) != nullptr;
}

bool SettingsStore::write(std::string_view section, std::string_view key, std::string_view value) {
  return write_all(section, {{std::string(key), std::string(value)}});
}

bool SettingsStore::write_all(std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& values) {
  const Impl::Change change = impl_->apply(section, values, Impl::Persist::Now);
  switch (change.kind) {
    case Impl::Change::Refused: return false;
    case Impl::Change::AlreadyHeld: return true;
    case Impl::Change::Made: return impl_->persist_up_to(change.generation);
  }
  return false;
}

bool SettingsStore::write_all_in_background(std::string_view section,
                                            const std::vector<std::pair<std::string, std::string>>& values) {
  const Impl::Change change = impl_->apply(section, values, Impl::Persist::InBackground);
  if (change.kind == Impl::Change::Made) impl_->background.request();
  return change.kind != Impl::Change::Refused;
}

void SettingsStore::wait_for_background_saves() { impl_->background.wait(); }

void SettingsStore::on_save_failure(std::function<void(const SaveFailure&)> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->on_failure = std::move(handler);
}

std::vector<std::string> SettingsStore::sections() const {
  std::lock_guard lock(impl_->mutex);
  CSimpleIniA::TNamesDepend names;
  impl_->ini.GetAllSections(names);
  names.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> result;
  for (const auto& name : names) {
    if (*name.pItem) result.emplace_back(name.pItem);  // keys above the first header have no section
  }
  return result;
}

namespace {

std::filesystem::path home_directory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path resolve_settings_path(const std::optional<std::filesystem::path>& from_command_line,
                                            const std::filesystem::path& executable_dir) {
  constexpr const char* kFileName = "train_config.ini";
  if (from_command_line) return *from_command_line;
  const auto portable = executable_dir / kFileName;
  std::error_code error;
  if (std::filesystem::exists(portable, error)) return portable;
  std::filesystem::path config_home;
  // Relative values are ignored, as the base-directory convention asks.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
    config_home = xdg;
  } else {
    config_home = home_directory() / ".config";
  }
  return config_home / "railmate" / kFileName;
}

}  // namespace railmate
