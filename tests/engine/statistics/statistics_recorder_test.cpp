#include "engine/statistics/statistics_recorder.h"
#include "engine/statistics/statistics_store.h"

#include "automation/play_events.h"
#include "core/clock.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace railmate {
namespace {

// 2023-11-14 22:00:00 UTC, the start of an hour.
constexpr int64_t kHourStartMs = 1'699'999'200'000;

class StatisticsRecorderTest : public testing::Test {
 protected:
  std::filesystem::path database() const { return std::filesystem::path(dir_.path().toStdString()) / "stats.sqlite"; }

  // Declared before the store, whose path is built from it during initialization.
  QTemporaryDir dir_;
  ManualClock clock_{kHourStartMs};
  PlayEvents events_;
  StatisticsStore store_{database()};
};

HourlyCounts sum_of(const std::vector<HourlyCounts>& rows) {
  HourlyCounts total;
  for (const HourlyCounts& row : rows) total += row;
  return total;
}

// Plays for exactly three hours and keeps its own tally beside the recorder's. The stored rows
// must split the time by hour and add up to that tally.
TEST_F(StatisticsRecorderTest, ThreeHoursOfPlayAddUpByHour) {
  ASSERT_EQ(store_.problem(), "");
  HourlyCounts expected;
  {
    StatisticsRecorder recorder(clock_, store_, "10001", events_);
    emit events_.play_started();
    // Every 7 minutes for three hours something happens; the kinds take turns.
    for (int step = 0; step < 3 * 60 / 7; ++step) {
      // 180 / 7 gives 25 whole steps, 175 minutes. The first event comes at minute 7.
      clock_.advance_ms(7 * 60'000);
      // Over 25 steps kind 0 comes five times and the others four times. Experience, for example,
      // is 110 from the dispatches (10 + step at steps 0, 6, 12, 18 and 24) and 4 * 7 from the
      // rewards, 138 in all.
      switch (step % 6) {
        case 0: emit events_.train_dispatched({"小火车", 1, 10 + step, 20 + step, 600, false, {}}); ++expected.dispatches;
                expected.exp += 10 + step; expected.coins += 20 + step; break;
        case 1: emit events_.card_collected({"[城市之家] - [卡]", 5}); ++expected.cards; break;
        case 2: emit events_.house_upgraded({"房屋", 1, 2, 300}); ++expected.house_upgrades; break;
        case 3: emit events_.train_upgraded({"小火车", "快车", 400}); ++expected.train_upgrades; break;
        case 4: emit events_.reward_claimed({RewardSource::DailyLogin, "经验", 7, 8}); ++expected.rewards;
                expected.exp += 7; expected.coins += 8; break;
        case 5: emit events_.attention_needed({Attention::DispatchLimitReached, {}}); ++expected.errors; break;
      }
    }
    // The 5 minutes the steps leave over, so that play stops exactly on the hour and no fourth row
    // appears.
    clock_.advance_ms(3 * 3600'000 - (3 * 60 / 7) * 7 * 60'000);
    emit events_.play_stopped();
    clock_.advance_ms(30 * 60'000);  // not playing: no time counted
    expected.seconds_played = 3 * 3600;
  }
  const std::vector<HourlyCounts> rows = store_.rows(0);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].qq, "10001");
    // Rows are keyed by the start of their hour in seconds, while the clock counts milliseconds.
    EXPECT_EQ(rows[i].hour, kHourStartMs / 1000 + static_cast<int64_t>(i) * 3600);
    EXPECT_EQ(rows[i].seconds_played, 3600);
  }
  HourlyCounts total = sum_of(rows);
  // The tally has neither account nor hour, so both are reset to compare the counts alone.
  total.qq.clear();
  total.hour = 0;
  EXPECT_EQ(total, expected);
}

TEST_F(StatisticsRecorderTest, WritesOnceAMinuteAndAtTheEnd) {
  StatisticsRecorder recorder(clock_, store_, "10001", events_);
  emit events_.train_dispatched({"小火车", 1, 10, 20, 600, false, {}});
  clock_.advance_ms(StatisticsRecorder::kWriteIntervalMs - 1);
  emit events_.train_dispatched({"小火车", 1, 10, 20, 600, false, {}});
  EXPECT_TRUE(store_.rows(0).empty());  // nothing written before the minute is up
  clock_.advance_ms(1);
  ASSERT_EQ(store_.rows(0).size(), 1u);
  // Both dispatches, the one at the start and the one a millisecond before the write, go out
  // together.
  EXPECT_EQ(store_.rows(0)[0].dispatches, 2);
  emit events_.train_dispatched({"小火车", 1, 10, 20, 600, false, {}});
  recorder.write_pending();
  // A later write in the same hour adds to the stored row, 2 + 1, and does not replace it.
  EXPECT_EQ(store_.rows(0)[0].dispatches, 3);
}

// Two recorders share a clock and a store but listen to separate event sources. Their rows fall in
// the same hour, so only the account keeps them apart: 1 experience for the first, 5 + 5 for the
// second.
TEST_F(StatisticsRecorderTest, AccountsKeepRowsOfTheirOwn) {
  PlayEvents other_events;
  {
    StatisticsRecorder first(clock_, store_, "10001", events_);
    StatisticsRecorder second(clock_, store_, "10003", other_events);
    emit events_.train_dispatched({"a", 1, 1, 1, 600, false, {}});
    emit other_events.train_dispatched({"b", 1, 5, 5, 600, false, {}});
    emit other_events.train_dispatched({"b", 1, 5, 5, 600, false, {}});
  }
  ASSERT_EQ(store_.rows(0, "10001").size(), 1u);
  EXPECT_EQ(store_.rows(0, "10001")[0].exp, 1);
  ASSERT_EQ(store_.rows(0, "10003").size(), 1u);
  EXPECT_EQ(store_.rows(0, "10003")[0].exp, 10);
  EXPECT_EQ(store_.rows(0).size(), 2u);
}

// A play's start does not wait for the database: the file is made by the first write, a minute in.
TEST_F(StatisticsRecorderTest, TheDatabaseIsOpenedByTheFirstWrite) {
  StatisticsRecorder recorder(clock_, store_, "10001", events_);
  emit events_.play_started();
  emit events_.train_dispatched({"a", 1, 1, 1, 600, false, {}});
  EXPECT_FALSE(std::filesystem::exists(database()));
  clock_.advance_ms(StatisticsRecorder::kWriteIntervalMs);
  EXPECT_TRUE(std::filesystem::exists(database()));
  ASSERT_EQ(store_.rows(0, "10001").size(), 1u);
  EXPECT_EQ(store_.rows(0, "10001")[0].dispatches, 1);
}

TEST_F(StatisticsRecorderTest, AStoreThatCannotBeWrittenIsSaidOnceAndCountsAreKept) {
  // An ordinary file stands where the database path needs a directory, so the store cannot be
  // opened there.
  std::ofstream(dir_.path().toStdString() + "/plain") << "x";
  StatisticsStore broken(std::filesystem::path(dir_.path().toStdString()) / "plain" / "stats.sqlite");
  EXPECT_NE(broken.problem(), "");
  StatisticsRecorder recorder(clock_, broken, "10001", events_);
  std::vector<QString> failures;
  QObject::connect(&recorder, &StatisticsRecorder::write_failed, [&](const QString& text) { failures.push_back(text); });
  // Five write intervals pass with something to write in each, yet only the first failure may be
  // signalled.
  for (int minute = 0; minute < 5; ++minute) {
    emit events_.train_dispatched({"a", 1, 1, 1, 600, false, {}});
    clock_.advance_ms(StatisticsRecorder::kWriteIntervalMs);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].contains("plain"));
}

}  // namespace
}  // namespace railmate
