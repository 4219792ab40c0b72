#pragma once

#include "engine/statistics/statistics_database.h"

#include <QString>

#include <filesystem>

namespace railmate {

// The statistics in one SQLite file through Qt SQL, opened at its first use.
class SqliteStatistics final : public StatisticsDatabase {
 public:
  explicit SqliteStatistics(std::filesystem::path path);
  ~SqliteStatistics() override;
  SqliteStatistics(const SqliteStatistics&) = delete;
  SqliteStatistics& operator=(const SqliteStatistics&) = delete;

  const std::string& problem() override;
  bool add(const std::vector<HourlyCounts>& counts) override;
  std::vector<HourlyCounts> rows(int64_t from_hour, const std::optional<std::string>& qq) override;
  std::string integrity_check() override;

 private:
  // Opens the database at the first call; whether it is open.
  bool open();
  bool fail(const QString& what, const QString& detail);

  std::filesystem::path path_;
  QString connection_;
  bool opened_ = false;  // open() was called
  std::string problem_;
};

}  // namespace railmate
