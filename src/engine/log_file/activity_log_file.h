#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace railmate {

class ActivityLog;
class Clock;

struct LogFileOptions {
  std::filesystem::path path;
  std::size_t max_bytes = 5 * 1024 * 1024;  // a file is rotated before it grows beyond this
  std::size_t file_count = 5;               // the current file and the rotated ones together
};

// The account's activity log on disk: every line as the screen shows it, with the year in front
// so the line carries its full date ("2026-12-15 01:02:03 发送一列火车…"). Files rotate by size
// (activity.log, activity.1.log, … the oldest dropped). A write that fails (disk full, read-only)
// is reported once through write_failed and the lines that follow are tried again, so play never
// waits on the disk.
class ActivityLogFile : public QObject {
  Q_OBJECT

 public:
  ActivityLogFile(const Clock& clock, LogFileOptions options, QObject* parent = nullptr);
  ~ActivityLogFile() override;

  // Writes every line `log` shows from now on.
  void follow(const ActivityLog& log);

  // One line as the screen shows it ("MM-DD HH:MM:SS message").
  void write(const QString& screen_line);

  const std::filesystem::path& path() const { return options_.path; }

 signals:
  // A sentence for a person, said once for the life of this object.
  void write_failed(const QString& text);

 private:
  void open();
  void report_failure(const std::string& detail);

  const Clock& clock_;
  LogFileOptions options_;
  std::shared_ptr<spdlog::logger> logger_;
  bool failure_reported_ = false;
};

// $XDG_STATE_HOME/railmate/QQ/activity.log
std::filesystem::path default_log_file_path(const std::string& qq);

// The line as written to the file: the year in which the screen line's month and day fall last
// before `now_year`/`now_month` (so December's lines written in January keep their year).
std::string dated_line(const std::string& screen_line, int now_year, int now_month);

}  // namespace railmate
