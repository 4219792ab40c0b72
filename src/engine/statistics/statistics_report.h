#pragma once

#include "engine/statistics/hourly_counts.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

class Clock;

// Local calendar text of a Unix time: "2026-12-15 03:00" for an hour, "2026-12-15" for a day.
std::string local_hour_text(const Clock& clock, int64_t unix_s);
std::string local_day_text(const Clock& clock, int64_t unix_s);

// The local midnight at or before `unix_s`.
int64_t local_day_start(const Clock& clock, int64_t unix_s);

// One row per account and hour: qq,hour,dispatches,exp,coins,… with a header line.
std::string statistics_csv(const Clock& clock, const std::vector<HourlyCounts>& rows);

// The same rows as aligned columns, each account closed by a line of its totals.
std::string statistics_table(const Clock& clock, const std::vector<HourlyCounts>& rows);

// The rows added up by local day, in day order (qq of the first row of the day).
std::vector<HourlyCounts> totals_by_day(const Clock& clock, const std::vector<HourlyCounts>& rows);

struct StatisticsQuery {
  std::filesystem::path database;
  std::optional<std::string> qq;
  int days = 7;  // the last days, today included
  bool csv = false;
};

// `railmate --stats`: prints the rows and returns the exit code (2 when the database cannot be
// read).
int print_statistics(const StatisticsQuery& query, const Clock& clock, std::ostream& out, std::ostream& err);

}  // namespace railmate
