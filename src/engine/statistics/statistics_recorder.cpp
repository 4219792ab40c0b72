/*
 * Turns play events into hourly counts in memory and hands them to the store on a timer. An event
 * adds to the pending row of the current hour, while play time is kept as a start mark and spread
 * over the hours only when it is counted. write_pending() first brings the play time up to date,
 * then writes the pending rows together and forgets them only if the store took them.
 */
#include "engine/statistics/statistics_recorder.h"

#include "engine/statistics/statistics_store.h"

#include "automation/play_events.h"
#include "core/clock.h"

#include <vector>

namespace railmate {

StatisticsRecorder::StatisticsRecorder(Clock& clock, StatisticsStore& store, std::string qq, const PlayEvents& events,
                                       QObject* parent)
    : QObject(parent), clock_(clock), store_(store), qq_(std::move(qq)) {
  connect(&events, &PlayEvents::train_dispatched, this, [this](const TrainDispatched& event) {
    HourlyCounts& hour = this_hour();
    ++hour.dispatches;
    hour.exp += event.exp;
    hour.coins += event.coins;
  });
  connect(&events, &PlayEvents::card_collected, this, [this] { ++this_hour().cards; });
  connect(&events, &PlayEvents::house_upgraded, this, [this] { ++this_hour().house_upgrades; });
  connect(&events, &PlayEvents::train_upgraded, this, [this] { ++this_hour().train_upgrades; });
  connect(&events, &PlayEvents::reward_claimed, this, [this](const RewardClaimed& event) {
    HourlyCounts& hour = this_hour();
    ++hour.rewards;
    hour.exp += event.exp;
    hour.coins += event.coins;
  });
  connect(&events, &PlayEvents::attention_needed, this, [this] { ++this_hour().errors; });
  connect(&events, &PlayEvents::play_started, this, [this] {
    // A second start without a stop keeps the earlier mark, so the time since then still counts.
    if (!playing_since_ms_) playing_since_ms_ = clock_.now_ms();
  });
  connect(&events, &PlayEvents::play_stopped, this, [this] {
    // Must come before the reset, since without the mark there is nothing to count from.
    count_time_played();
    playing_since_ms_.reset();
  });
  timer_ = clock_.create_timer([this] { write_pending(); });
  timer_->start(kWriteIntervalMs);
}

StatisticsRecorder::~StatisticsRecorder() {
  // The timer goes first, so its callback cannot run once the last write has begun.
  timer_.reset();
  write_pending();
}

HourlyCounts& StatisticsRecorder::this_hour() {
  return counts_of(hour_of(unix_now(clock_)));
}

HourlyCounts& StatisticsRecorder::counts_of(int64_t hour) {
  HourlyCounts& counts = pending_[hour];
  // The lookup creates an empty row for a new hour, so the key fields are filled in here.
  counts.qq = qq_;
  counts.hour = hour;
  return counts;
}

void StatisticsRecorder::count_time_played() {
  if (!playing_since_ms_) return;
  const int64_t now_ms = clock_.now_ms();
  // The seconds ticked over between the two times: over consecutive counts these add up to the
  // whole time played, within a second.
  int64_t from_s = *playing_since_ms_ / 1000;
  const int64_t to_s = now_ms / 1000;
  // Splits the time at hour borders: from second 3590 to 3610, hour 0 gets 10 s and hour 3600 gets
  // 10 s.
  while (from_s < to_s) {
    const int64_t hour = hour_of(from_s);
    const int64_t until_s = std::min(to_s, hour + kSecondsPerHour);
    counts_of(hour).seconds_played += until_s - from_s;
    from_s = until_s;
  }
  // Moves on even if no second ticked over. From 1900 to 2100 ms counts 1 s, and from there to
  // 2900 ms none.
  playing_since_ms_ = now_ms;
}

void StatisticsRecorder::write_pending() {
  count_time_played();
  if (pending_.empty()) return;
  std::vector<HourlyCounts> rows;
  rows.reserve(pending_.size());
  for (const auto& [hour, counts] : pending_) rows.push_back(counts);
  // The store takes all rows or none, so keeping them after a failure does not count them twice.
  if (store_.add(rows)) {
    pending_.clear();
    failure_said_ = false;
    return;
  }
  if (!failure_said_) {
    failure_said_ = true;
    emit write_failed(QString::fromStdString(store_.problem()));
  }
}

}  // namespace railmate
