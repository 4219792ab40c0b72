#pragma once

#include "engine/statistics/hourly_counts.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace railmate {

class Clock;
class ClockTimer;
class PlayEvents;
class StatisticsStore;

// Counts one account's events by hour of the clock and adds them to the store once a minute
// (one transaction), and once more when it is destroyed. A write that fails keeps the counts for
// the next minute and is said once until a write succeeds again.
class StatisticsRecorder : public QObject {
  Q_OBJECT

 public:
  static constexpr int64_t kWriteIntervalMs = 60'000;

  StatisticsRecorder(Clock& clock, StatisticsStore& store, std::string qq, const PlayEvents& events,
                     QObject* parent = nullptr);
  ~StatisticsRecorder() override;

  // Writes what has been counted and not yet written.
  void write_pending();

 signals:
  void write_failed(const QString& text);

 private:
  HourlyCounts& this_hour();
  HourlyCounts& counts_of(int64_t hour);
  // Adds the time played since the last count to the hours it fell in.
  void count_time_played();

  Clock& clock_;
  StatisticsStore& store_;
  const std::string qq_;
  std::map<int64_t, HourlyCounts> pending_;  // by hour
  std::optional<int64_t> playing_since_ms_;
  bool failure_said_ = false;
  std::unique_ptr<ClockTimer> timer_;
};

}  // namespace railmate
