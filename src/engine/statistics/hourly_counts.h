#pragma once

#include <cstdint>
#include <string>

namespace railmate {

// What one account did in one hour. EXP and coins are what the play earned (dispatches and
// claimed rewards), the same figures as the totals of 统计.
struct HourlyCounts {
  std::string qq;
  int64_t hour = 0;  // Unix time of the hour's start
  int64_t dispatches = 0;
  int64_t exp = 0;
  int64_t coins = 0;
  int64_t cards = 0;
  int64_t house_upgrades = 0;
  int64_t train_upgrades = 0;
  int64_t rewards = 0;
  int64_t errors = 0;          // times the play needed a person's attention
  int64_t seconds_played = 0;  // the hang-up running

  // Adds the counts of `other` (same account and hour).
  HourlyCounts& operator+=(const HourlyCounts& other);
  bool operator==(const HourlyCounts&) const = default;
};

// The counts after qq and hour, in the order of the database's and the CSV's columns.
struct CountColumn {
  const char* name;
  int64_t HourlyCounts::*field;
};
inline constexpr CountColumn kCountColumns[] = {
    {"dispatches", &HourlyCounts::dispatches},
    {"exp", &HourlyCounts::exp},
    {"coins", &HourlyCounts::coins},
    {"cards", &HourlyCounts::cards},
    {"house_upgrades", &HourlyCounts::house_upgrades},
    {"train_upgrades", &HourlyCounts::train_upgrades},
    {"rewards", &HourlyCounts::rewards},
    {"errors", &HourlyCounts::errors},
    {"seconds_played", &HourlyCounts::seconds_played},
};

inline constexpr int64_t kSecondsPerHour = 3600;

inline int64_t hour_of(int64_t unix_s) { return unix_s - ((unix_s % kSecondsPerHour) + kSecondsPerHour) % kSecondsPerHour; }

}  // namespace railmate
