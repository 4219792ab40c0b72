/*
 * Checks the statistics report against a small database that the fixture fills: three hours for
 * one account and one hour for another, seen from a manual clock set to China time. Most tests
 * build a query, let the report print into string streams and compare the text, as CSV or as a
 * table; the last one calls the daily totals directly. Rows are stored by UTC hour but shown in
 * local time, so the clock's offset decides which day an hour belongs to.
 */
#include "engine/statistics/statistics_report.h"
#include "engine/statistics/statistics_store.h"

#include "core/clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

namespace railmate {
namespace {

// 2023-11-15 06:00:00 in China (UTC+8).
constexpr int64_t kMorningS = 1'700'000'000 - 1'700'000'000 % 3600;

// Asks for all accounts as CSV unless told otherwise. The database path is left for the caller to
// set.
StatisticsQuery query(int days, std::optional<std::string> qq = std::nullopt, bool csv = true) {
  StatisticsQuery query;
  query.days = days;
  query.qq = std::move(qq);
  query.csv = csv;
  return query;
}

// Counts not given here stay zero; every row has half an hour of play, which the totals rely on.
HourlyCounts row(const char* qq, int64_t hour, int64_t dispatches, int64_t exp, int64_t coins) {
  HourlyCounts counts;
  counts.qq = qq;
  counts.hour = hour;
  counts.dispatches = dispatches;
  counts.exp = exp;
  counts.coins = coins;
  counts.seconds_played = 1800;
  return counts;
}

class StatisticsReportTest : public testing::Test {
 protected:
  StatisticsReportTest() {
    clock_.set_utc_offset(8 * 3600);
    // Local to the constructor, so the store is closed again before a test reads the file.
    StatisticsStore store(database());
    store.add({row("10001", kMorningS - 2 * 86400, 9, 90, 900),  // two days ago
               row("10001", kMorningS, 2, 20, 200), row("10001", kMorningS + 3600, 3, 30, 300),
               row("10003", kMorningS, 1, 10, 100)});
  }

  std::filesystem::path database() const { return std::filesystem::path(dir_.path().toStdString()) / "stats.sqlite"; }

  // Takes the query by value, so the shared cases are not changed when the path is filled in. A
  // failing report shows its error text.
  std::string printed(StatisticsQuery query) {
    query.database = database();
    std::ostringstream out, err;
    EXPECT_EQ(print_statistics(query, clock_, out, err), 0) << err.str();
    return out.str();
  }

  QTemporaryDir dir_;
  ManualClock clock_{1'700'000'000'000 + 2 * 3600'000};  // 08:13:20 in China
};

TEST_F(StatisticsReportTest, CsvHasOneRowPerAccountAndHour) {
  EXPECT_EQ(printed(query(7)),
            "qq,hour,dispatches,exp,coins,cards,house_upgrades,train_upgrades,rewards,errors,seconds_played\n"
            "10001,2023-11-13 06:00,9,90,900,0,0,0,0,0,1800\n"
            "10001,2023-11-15 06:00,2,20,200,0,0,0,0,0,1800\n"
            "10001,2023-11-15 07:00,3,30,300,0,0,0,0,0,1800\n"
            "10003,2023-11-15 06:00,1,10,100,0,0,0,0,0,1800\n");
}

// With the clock on the 15th, one day gives the three rows of that morning and three days reach
// back to the 13th, which gives all four.
TEST_F(StatisticsReportTest, AccountAndDaysNarrowTheRows) {
  const struct {
    const char* name;
    StatisticsQuery query;
    std::size_t rows;
  } cases[] = {
      {"today_only", query(1), 3},
      {"one_account", query(7, "10003"), 1},
      {"unknown_account", query(7, "99999"), 0},
      {"three_days", query(3), 4},
  };
  for (const auto& c : cases) {
    const std::string csv = printed(c.query);
    // The header line adds one, so an unknown account still prints one line.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), c.rows + 1) << c.name << "\n" << csv;
  }
}

TEST_F(StatisticsReportTest, TableEndsEachAccountWithItsTotals) {
  const std::string table = printed(query(7, std::nullopt, false));
  // The totals of the three rows: 9 + 2 + 3 dispatches, 90 + 20 + 30 experience, 900 + 200 + 300
  // coins and 3 * 1800 s. The spaces are compared too, so a change of column widths breaks this.
  EXPECT_NE(table.find("\n10001  total                     14  140   1400      0               0               0        0  "
                       "     0            5400\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("\n10003  total                      1   10    100      0"), std::string::npos) << table;
  EXPECT_EQ(table.find("qq     hour              dispatches  exp  coins"), 0u) << table;
}

// A missing file gives exit code 0 and the bare header. Looking at statistics must not leave an
// empty database behind.
TEST_F(StatisticsReportTest, NoDatabaseYetIsNoErrorAndCreatesNothing) {
  StatisticsQuery none = query(7);
  none.database = database().parent_path() / "none.sqlite";
  std::ostringstream out, err;
  EXPECT_EQ(print_statistics(none, clock_, out, err), 0);
  EXPECT_EQ(out.str().find("qq,hour,dispatches,exp,coins"), 0u);
  EXPECT_FALSE(std::filesystem::exists(none.database));
}

TEST_F(StatisticsReportTest, DaysAddUpTheirHoursInLocalTime) {
  StatisticsStore store(database());
  const std::vector<HourlyCounts> days = totals_by_day(clock_, store.rows(0, "10001"));
  // The three rows fall on two days. 06:00 and 07:00 on the 15th are 22:00 and 23:00 UTC on the
  // 14th, so grouping by UTC would name the wrong day.
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(local_day_text(clock_, days[0].hour), "2023-11-13");
  EXPECT_EQ(days[0].exp, 90);
  EXPECT_EQ(local_day_text(clock_, days[1].hour), "2023-11-15");
  // 20 + 30 from the two hours of that morning.
  EXPECT_EQ(days[1].exp, 50);
  EXPECT_EQ(days[1].coins, 500);
}

}  // namespace
}  // namespace railmate
