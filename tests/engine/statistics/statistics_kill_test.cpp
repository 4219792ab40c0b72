#include "engine/statistics/statistics_store.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <thread>

namespace railmate {
namespace {

constexpr const char* kChildDatabase = "RAILMATE_STATISTICS_CHILD_DB";
constexpr int kHoursPerWrite = 24;

// One write as the recorder makes them: a dispatch in each of a day's hours, in one transaction.
std::vector<HourlyCounts> one_write() {
  std::vector<HourlyCounts> rows(kHoursPerWrite);
  for (int i = 0; i < kHoursPerWrite; ++i) {
    rows[i].qq = "10001";
    rows[i].hour = int64_t{i} * kSecondsPerHour;
    rows[i].dispatches = 1;
    rows[i].exp = 10;
  }
  return rows;
}

// Runs only as the child of the test below: writes until killed.
TEST(StatisticsWriterChild, WritesUntilKilled) {
  const QByteArray path = qgetenv(kChildDatabase);
  if (path.isEmpty()) GTEST_SKIP() << "runs as the child of StatisticsKill only";
  StatisticsStore store(path.toStdString());
  ASSERT_EQ(store.problem(), "");
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) ASSERT_TRUE(store.add(one_write())) << store.problem();
}

TEST(StatisticsKill, KilledWritersNeverCorruptTheDatabaseNorSplitATransaction) {
  QTemporaryDir dir;
  const QString database = dir.filePath("stats.sqlite");
  std::mt19937 random(20);
  for (int kill = 0; kill < 50; ++kill) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildDatabase, database);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StatisticsWriterChild.*"});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && child.waitForReadyRead(10'000)) output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    // Real time on purpose: the kill must land at an unknown point of a write.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30'000));
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished());
  }
  StatisticsStore store(database.toStdString());
  EXPECT_EQ(store.integrity_check(), "ok");
  const std::vector<HourlyCounts> rows = store.rows(0);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kHoursPerWrite));
  EXPECT_GT(rows[0].dispatches, 0);
  for (const HourlyCounts& row : rows) {
    // Every write touched every hour: a split transaction would leave hours apart.
    EXPECT_EQ(row.dispatches, rows[0].dispatches);
    EXPECT_EQ(row.exp, 10 * row.dispatches);
  }
}

}  // namespace
}  // namespace railmate
