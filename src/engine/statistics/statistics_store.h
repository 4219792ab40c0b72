#pragma once

#include "engine/statistics/hourly_counts.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

class StatisticsDatabase;

// The statistics database: one SQLite file, one row per account and hour, shared by every
// account and by other processes (a running play and `railmate --stats`). Write-ahead logging:
// a commit survives the process being killed, and a kill mid-write never corrupts the file.
// Use one store per thread. The file, and the module that reads it, are opened at their first
// use, not at construction: a play writes its first counts a minute in, so its start does not
// wait for the database.
class StatisticsStore {
 public:
  explicit StatisticsStore(std::filesystem::path path);
  ~StatisticsStore();
  StatisticsStore(const StatisticsStore&) = delete;
  StatisticsStore& operator=(const StatisticsStore&) = delete;

  // Empty when the database is open and ready; else what went wrong, for a person.
  const std::string& problem();

  // Adds the counts to their rows in one transaction; false (and problem() says why) when
  // nothing was written.
  bool add(const std::vector<HourlyCounts>& counts);

  // Rows from `from_hour` on, of one account or of all, ordered by account and hour.
  std::vector<HourlyCounts> rows(int64_t from_hour, const std::optional<std::string>& qq = std::nullopt);

  // "ok" when SQLite finds the file sound.
  std::string integrity_check();

 private:
  // The database, loaded at the first call; nullptr (and problem_ says why) without its module.
  StatisticsDatabase* database();

  std::filesystem::path path_;
  std::unique_ptr<StatisticsDatabase> database_;
  bool loaded_ = false;  // database() was called
  std::string problem_;
};

// $XDG_STATE_HOME/railmate/stats.sqlite
std::filesystem::path default_statistics_path();

}  // namespace railmate
