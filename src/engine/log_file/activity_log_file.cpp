#include "engine/log_file/activity_log_file.h"

#include "core/activity_log.h"
#include "core/clock.h"
#include "core/state_dir.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <charconv>

namespace railmate {

std::filesystem::path default_log_file_path(const std::string& qq) { return state_dir() / qq / "activity.log"; }

std::string dated_line(const std::string& screen_line, int now_year, int now_month) {
  int line_month = 0;
  const char* begin = screen_line.data();
  const auto [end, error] = std::from_chars(begin, begin + std::min<std::size_t>(2, screen_line.size()), line_month);
  const bool month_read = error == std::errc() && end == begin + 2;
  const int year = month_read && line_month > now_month ? now_year - 1 : now_year;
  return std::to_string(year) + '-' + screen_line;
}

ActivityLogFile::ActivityLogFile(const Clock& clock, LogFileOptions options, QObject* parent)
    : QObject(parent), clock_(clock), options_(std::move(options)) {}

ActivityLogFile::~ActivityLogFile() = default;

void ActivityLogFile::open() {
  try {
    // spdlog counts the rotated files besides the current one.
    const std::size_t rotated = options_.file_count > 1 ? options_.file_count - 1 : 0;
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(options_.path.string(), options_.max_bytes,
                                                                       rotated);
    // Not registered with spdlog: several accounts may log to files of their own side by side.
    logger_ = std::make_shared<spdlog::logger>("activity:" + options_.path.string(), std::move(sink));
    logger_->set_pattern("%v");
    logger_->flush_on(spdlog::level::trace);  // each line reaches the disk before the next event
    logger_->set_error_handler([this](const std::string& detail) { report_failure(detail); });
  } catch (const spdlog::spdlog_ex& failure) {
    report_failure(failure.what());
  }
}

void ActivityLogFile::follow(const ActivityLog& log) {
  connect(&log, &ActivityLog::line_logged, this, &ActivityLogFile::write);
}

void ActivityLogFile::write(const QString& screen_line) {
  // Opened at the first line, when someone listens for failures; a file that could not be
  // opened is tried again at the next line.
  if (!logger_) open();
  if (!logger_) return;
  const std::optional<std::tm> now = clock_.local_time(unix_now(clock_));
  const int year = now ? now->tm_year + 1900 : 1970;
  const int month = now ? now->tm_mon + 1 : 1;
  logger_->info(dated_line(screen_line.toStdString(), year, month));
}

void ActivityLogFile::report_failure(const std::string& detail) {
  if (failure_reported_) return;
  failure_reported_ = true;
  emit write_failed(QString::fromStdString("活动日志写不进文件 " + options_.path.string() + "（" + detail +
                                           "），日志仍显示在屏幕上。"));
}

}  // namespace railmate
