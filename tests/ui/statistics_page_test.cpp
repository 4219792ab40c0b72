/*
 * Fills a temporary database with one generated week of hourly counts and checks what the
 * statistics page makes of it. The clock is fixed, so hours and day borders come out the same on
 * each run. Expected figures are computed from the same generator that filled the database, for
 * one account, for all together and for a database that does not exist.
 */
#include "pages/statistics_page.h"

#include "engine/statistics/statistics_store.h"

#include "core/clock.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace railmate {
namespace {

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kNowMs = 1'700'000'000'000;

// A week of play: busy days and nights, a day off, and a second account.
std::vector<HourlyCounts> week_of_play() {
  std::vector<HourlyCounts> rows;
  const int64_t now_hour = hour_of(kNowMs / 1000);
  for (int64_t back = 0; back < 7 * 24; ++back) {
    // 47 hours before 22:00 on the 14th is 23:00 on the 12th, and 70 hours before is 00:00, so
    // exactly that day's 24 rows are left out.
    if (back >= 47 && back <= 70) continue;  // the day off: 2023-11-12
    HourlyCounts row;
    row.qq = "10001";
    row.hour = now_hour - back * kSecondsPerHour;
    // The wave runs between 0 and 2 and coins fall as exp rises. At back 0 it is 1, giving 350 exp
    // and 1000 coins.
    const double wave = 1.0 + std::sin(static_cast<double>(back) / 3.0);
    row.dispatches = 10 + back % 7;
    row.exp = static_cast<int64_t>(300 * wave) + 50;
    row.coins = static_cast<int64_t>(900 * (2.0 - wave)) + 100;
    row.cards = back % 5 == 0 ? 1 : 0;
    row.seconds_played = 3600;
    rows.push_back(row);
  }
  HourlyCounts other;
  other.qq = "10003";
  other.hour = now_hour;
  other.exp = 1000;
  rows.push_back(other);
  return rows;
}

class StatisticsPageTest : public testing::Test {
 protected:
  StatisticsPageTest() {
    // With offset 0 the page's days are UTC days, as the dates in the tests assume.
    clock_.set_utc_offset(0);
    StatisticsStore(database()).add(week_of_play());
  }
  std::filesystem::path database() const { return std::filesystem::path(dir_.path().toStdString()) / "stats.sqlite"; }

  QTemporaryDir dir_;
  ManualClock clock_{kNowMs};
};

TEST_F(StatisticsPageTest, AWeekOfHoursInTheChartAndTheTotalsOfEachDay) {
  StatisticsPage page(clock_, database(), std::string("10001"));
  page.resize(620, 330);
  page.show();
  auto* chart = page.findChild<QChartView*>("图表_统计");
  ASSERT_NE(chart, nullptr);
  const QList<QAbstractSeries*> series = chart->chart()->series();
  ASSERT_EQ(series.size(), 2);
  const auto* exp = static_cast<QLineSeries*>(series[0]);
  EXPECT_EQ(exp->name(), "经验/小时");
  // The day off has no rows, yet its hours still count as points, so the series covers all 168
  // hours.
  EXPECT_EQ(exp->count(), 7 * 24);
  EXPECT_EQ(exp->at(exp->count() - 1).y(), static_cast<double>(week_of_play()[0].exp));  // this hour, 10001 only

  auto* days = page.findChild<QTableWidget*>("表格_每日");
  ASSERT_NE(days, nullptr);
  // Seven days from 2023-11-08 to today, the day off missing.
  ASSERT_EQ(days->rowCount(), 6);
  EXPECT_EQ(days->item(5, 0)->text(), "2023-11-08");
  EXPECT_EQ(days->item(0, 0)->text(), "2023-11-14");
  // The rows at 00:00 and 22:00 both count, which makes 23 hours of 3600 seconds, or 1380 minutes.
  EXPECT_EQ(days->item(0, 9)->text(), QString::number(23 * 60));  // minutes played, 00:00 to 22:00
  int64_t exp_today = 0;
  for (const HourlyCounts& row : week_of_play()) {
    if (row.qq == "10001" && row.hour >= hour_of(kNowMs / 1000) - 22 * kSecondsPerHour) exp_today += row.exp;
  }
  EXPECT_EQ(days->item(0, 2)->text(), QString::number(exp_today));
  for (int row = 0; row < days->rowCount(); ++row) {
    EXPECT_NE(days->item(row, 0)->text(), "2023-11-12");
  }

  // With RAILMATE_SCREENSHOTS=<folder>: the page as the README shows it.
  const QString folder = qEnvironmentVariable("RAILMATE_SCREENSHOTS");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(page.grab().save(folder + "/statistics.png"));
  }
}

TEST_F(StatisticsPageTest, AllAccountsTogetherAndNoDatabaseYet) {
  StatisticsPage all(clock_, database(), std::nullopt);
  all.show();
  const auto* exp = static_cast<QLineSeries*>(all.findChild<QChartView*>("图表_统计")->chart()->series()[0]);
  // The newest hour is the one both accounts share: 350 from 10001 plus 1000 from 10003 gives
  // 1350.
  EXPECT_EQ(exp->at(exp->count() - 1).y(), static_cast<double>(week_of_play()[0].exp + 1000));

  const std::filesystem::path none = database().parent_path() / "none.sqlite";
  StatisticsPage empty(clock_, none, std::nullopt);
  empty.show();
  EXPECT_EQ(empty.findChild<QTableWidget*>("表格_每日")->rowCount(), 0);
  // Showing the page must not create the database file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace
}  // namespace railmate
