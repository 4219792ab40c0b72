/*
 * Checks how a logged message becomes a stamped line and reaches the list model, lines() and the
 * line_logged signal. The model puts the newest line at row zero and drops old ones past a limit,
 * while the signal reports lines in call order and is not limited. Calls from another thread take
 * effect only once the log's own thread handles events, so those tests pump events before reading.
 * A manual clock and a fixed zone make each stamp exact.
 */
#include "core/activity_log.h"

#include "core/clock.h"
#include "fixed_time_zone.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace railmate {
namespace {

using namespace std::string_literals;

// 2026-10-03 14:05:09 in China.
constexpr int64_t kStampMs = 1'791'007'509'000;

class ActivityLogTest : public testing::Test {
 protected:
  // The order of these members matters: the zone is set before anything is stamped, and the clock
  // must outlive the log, which reads it at each line.
  FixedTimeZone zone_{kChinaZone};
  ManualClock clock_{kStampMs};
  ActivityLog log_{clock_};
};

TEST_F(ActivityLogTest, LineIsStampSpaceAndTheMessageUnchanged) {
  // The last row shows the one change made to a message: the lone byte FF is not UTF-8 and comes
  // out as the replacement character U+FFFD, EF BF BD.
  const struct {
    const char* name;
    std::string message;
    std::string expected;
  } cases[] = {
      {"example", "登录游戏...", "10-03 14:05:09 登录游戏..."},  {"empty", "", "10-03 14:05:09 "},
      {"spaces_kept", "  a  ", "10-03 14:05:09   a  "},          {"line_break_kept", "a\nb", "10-03 14:05:09 a\nb"},
      {"invalid_utf8", "a\xFF", "10-03 14:05:09 a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    log_.log_line(c.message);
    EXPECT_EQ(log_.lines().front(), c.expected) << c.name;
  }
}

TEST_F(ActivityLogTest, NewestLineIsRowZeroOfTheModel) {
  std::vector<int> inserted_at;
  std::vector<std::string> observed;
  QObject::connect(&log_, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int) { inserted_at.push_back(first); });
  QObject::connect(&log_, &ActivityLog::line_logged,
                   [&](const QString& line) { observed.push_back(line.toStdString()); });

  log_.log_line("first");
  log_.log_line("second");  // same second
  // 61 seconds carry the stamp from 14:05:09 to 14:06:10, so the minute has to change too.
  clock_.advance_ms(61'000);
  log_.log_line("third");

  const std::vector<std::string> newest_first = {"10-03 14:06:10 third", "10-03 14:05:09 second",
                                                 "10-03 14:05:09 first"};
  EXPECT_EQ(log_.lines(), newest_first);
  ASSERT_EQ(log_.rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(log_.data(log_.index(row)).toString().toStdString(), newest_first[static_cast<size_t>(row)]);
  }
  // A row past the end and a role the model does not serve both give an invalid QVariant instead
  // of text.
  EXPECT_FALSE(log_.data(log_.index(3)).isValid());
  EXPECT_FALSE(log_.data(log_.index(0), Qt::DecorationRole).isValid());
  EXPECT_EQ(inserted_at, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(observed, (std::vector<std::string>{newest_first[2], newest_first[1], newest_first[0]}));
}

TEST_F(ActivityLogTest, LinesFromAnotherThreadArriveOnTheLogsThreadInCallOrder) {
  std::vector<bool> on_log_thread;
  // With no context object in the connect, the lambda runs directly on whichever thread emits, so
  // this records the emitting thread.
  QObject::connect(&log_, &ActivityLog::line_logged,
                   [&](const QString&) { on_log_thread.push_back(QThread::currentThread() == log_.thread()); });

  std::thread worker([&] {
    for (int i = 1; i <= 50; ++i) {
      log_.log_line("worker " + std::to_string(i));
    }
  });
  worker.join();
  // Logged here after the worker's lines, before this thread has handled any event: it must
  // still come after them.
  log_.log_line("owner");
  // Runs the deliveries still queued for this thread; without it the model could not be expected
  // to hold the worker's lines.
  QCoreApplication::processEvents();

  const auto lines = log_.lines();
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "10-03 14:05:09 owner");
  for (int i = 1; i <= 50; ++i) {
    EXPECT_EQ(lines[static_cast<size_t>(51 - i)], "10-03 14:05:09 worker " + std::to_string(i));
  }
  EXPECT_EQ(on_log_thread, std::vector<bool>(51, true));
}

TEST_F(ActivityLogTest, LinesFromAnotherThreadWaitForTheLogsThread) {
  std::thread worker([&] { log_.log_line("late"); });
  worker.join();
  EXPECT_EQ(log_.rowCount(), 0);  // a model changes only on its own thread
  QCoreApplication::processEvents();
  EXPECT_EQ(log_.lines(), std::vector<std::string>{"10-03 14:05:09 late"});
}

TEST_F(ActivityLogTest, ModelKeepsTheNewestLinesWhileTheSignalSeesEveryLine) {
  constexpr int kLogged = ActivityLog::kKeptLines + 3;
  int observed = 0;
  std::vector<std::pair<int, int>> removed;
  QObject::connect(&log_, &ActivityLog::line_logged, [&](const QString&) { ++observed; });
  QObject::connect(&log_, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex&, int first, int last) {
    // The new line is inserted before the old one goes, so the model briefly holds one row over
    // its limit.
    EXPECT_EQ(log_.rowCount(), ActivityLog::kKeptLines + 1) << "removed before the model changed";
    removed.emplace_back(first, last);
  });
  for (int i = 1; i <= kLogged; ++i) log_.log_line("line " + std::to_string(i));

  EXPECT_EQ(observed, kLogged);
  ASSERT_EQ(log_.rowCount(), ActivityLog::kKeptLines);
  EXPECT_EQ(log_.data(log_.index(0)).toString().toStdString(), "10-03 14:05:09 line " + std::to_string(kLogged));
  EXPECT_EQ(log_.data(log_.index(ActivityLog::kKeptLines - 1)).toString().toStdString(), "10-03 14:05:09 line 4");
  // each time the oldest line, at the bottom of the model, makes room
  const std::pair<int, int> oldest_row{ActivityLog::kKeptLines, ActivityLog::kKeptLines};
  const std::vector<std::pair<int, int>> expected(3, oldest_row);
  EXPECT_EQ(removed, expected);
  EXPECT_EQ(log_.lines().size(), static_cast<size_t>(ActivityLog::kKeptLines));
}

}  // namespace
}  // namespace railmate
