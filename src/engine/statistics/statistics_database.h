#pragma once

#include "engine/statistics/hourly_counts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

// The statistics database behind StatisticsStore; see there for what each call does. It lives
// in a module of its own (railmate-statistics.so), so only a run that reads or writes
// statistics loads the SQL libraries.
class StatisticsDatabase {
 public:
  virtual ~StatisticsDatabase() = default;
  virtual const std::string& problem() = 0;
  virtual bool add(const std::vector<HourlyCounts>& counts) = 0;
  virtual std::vector<HourlyCounts> rows(int64_t from_hour, const std::optional<std::string>& qq) = 0;
  virtual std::string integrity_check() = 0;
};

}  // namespace railmate
