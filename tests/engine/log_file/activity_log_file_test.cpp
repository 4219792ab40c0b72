/*
 * Checks that ActivityLogFile writes the lines of an ActivityLog to disk with the year in front,
 * rotates by size and reports a failed write without disturbing the log. A file object gets its
 * lines either by following a log or through write() directly. The clock is a manual one, so the
 * stamps are known in advance. The year is worked out by dated_line(), which is tested separately
 * with a table, because screen lines carry only month and day.
 */
#include "engine/log_file/activity_log_file.h"

#include "core/activity_log.h"
#include "core/clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace railmate {
namespace {

// Returns the lines without their line ends, and an empty list if the file can't be opened.
std::vector<std::string> file_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ActivityLogFileTest : public testing::Test {
 protected:
  ActivityLogFileTest() { clock_.set_utc_offset(8 * 3600); }  // 2023-11-15 06:13:20 in China

  std::filesystem::path file(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }

  QTemporaryDir dir_;
  ManualClock clock_;
  ActivityLog log_{clock_};
};

TEST_F(ActivityLogFileTest, EveryScreenLineWithTheYearInFront) {
  // The folder 10001 doesn't exist in the fresh temporary directory, so the log file has to create
  // it.
  ActivityLogFile log_file(clock_, {file("10001/activity.log")});
  log_file.follow(log_);
  log_.log_line("登录游戏...");
  // Moves the clock from 06:13:20 to 06:14:21, so the two lines carry different stamps.
  clock_.advance_ms(61'000);
  log_.log_line("发送一列火车 [小火车] 经验+12 金币+34");

  std::vector<std::string> screen = log_.lines();  // newest first
  std::reverse(screen.begin(), screen.end());
  ASSERT_EQ(screen.size(), 2u);
  EXPECT_EQ(file_lines(file("10001/activity.log")),
            (std::vector<std::string>{"2023-" + screen[0], "2023-" + screen[1]}));
  EXPECT_EQ(screen[0], "11-15 06:13:20 登录游戏...");
}

TEST_F(ActivityLogFileTest, RotatesAtItsSizeKeepingTheCountOfFiles) {
  constexpr std::size_t kMaxBytes = 1'000;
  // The count of 3 includes the file being written: activity.log, activity.1.log and
  // activity.2.log may exist, but no activity.3.log.
  ActivityLogFile log_file(clock_, {file("activity.log"), kMaxBytes, 3});
  std::vector<std::string> written;
  for (int i = 0; i < 200; ++i) {
    const std::string line = "11-15 06:13:20 line " + std::to_string(i);
    log_file.write(QString::fromStdString(line));
    written.push_back("2023-" + line);
  }
  EXPECT_TRUE(std::filesystem::exists(file("activity.1.log")));
  EXPECT_TRUE(std::filesystem::exists(file("activity.2.log")));
  EXPECT_FALSE(std::filesystem::exists(file("activity.3.log")));
  std::vector<std::string> kept;
  // From the oldest file to the newest, as a higher number means an earlier rotation. Joined in
  // this order, the lines must come out in the order they were written.
  for (const char* name : {"activity.2.log", "activity.1.log", "activity.log"}) {
    EXPECT_LE(std::filesystem::file_size(file(name)), kMaxBytes) << name;
    const std::vector<std::string> lines = file_lines(file(name));
    kept.insert(kept.end(), lines.begin(), lines.end());
  }
  // What is kept is the newest lines, whole and in order.
  ASSERT_GT(kept.size(), 50u);
  EXPECT_EQ(kept, std::vector<std::string>(written.end() - static_cast<std::ptrdiff_t>(kept.size()), written.end()));
}

// The first path opens but refuses what is written, since Linux's /dev/full answers every write
// with "no space left". The second can't be opened at all, because its parent is a plain file and
// not a folder.
TEST_F(ActivityLogFileTest, AFailedWriteIsSaidOnceAndTheScreenGoesOn) {
  const struct {
    const char* name;
    std::filesystem::path path;
  } cases[] = {
      {"disk_full", "/dev/full"},
      {"folder_is_a_file", file("plain") / "activity.log"},
  };
  // Has to exist before the loop, or the second case could create a folder of that name and
  // succeed.
  std::ofstream(file("plain")) << "x";
  for (const auto& c : cases) {
    ActivityLog log(clock_);
    ActivityLogFile log_file(clock_, {c.path});
    std::vector<QString> failures;
    QObject::connect(&log_file, &ActivityLogFile::write_failed, [&](const QString& text) { failures.push_back(text); });
    log_file.follow(log);
    for (int i = 0; i < 20; ++i) log.log_line("line " + std::to_string(i));
    // Twenty lines fail but the signal comes once, so a full disk doesn't flood the listener with
    // a message per line.
    EXPECT_EQ(failures.size(), 1u) << c.name;
    if (!failures.empty()) {
      EXPECT_TRUE(failures[0].contains(QString::fromStdString(c.path.string()))) << c.name;
    }
    EXPECT_EQ(log.rowCount(), 20) << c.name;
  }
}

// The year comes from the current date, except that a December line handled in January belongs to
// the year before: 12-31 with January 2027 gives 2026. An empty line has no month to compare and
// simply gets the current year in front.
TEST(DatedLine, TheYearInWhichTheLineFell) {
  const struct {
    const char* name;
    std::string screen_line;
    int now_year;
    int now_month;
    std::string expected;
  } cases[] = {
      {"same_month", "12-15 01:02:03 a", 2026, 12, "2026-12-15 01:02:03 a"},
      {"december_written_in_january", "12-31 23:59:59 a", 2027, 1, "2026-12-31 23:59:59 a"},
      {"january_written_in_january", "01-01 00:00:00 a", 2027, 1, "2027-01-01 00:00:00 a"},
      {"no_stamp", "", 2026, 5, "2026-"},
  };
  for (const auto& c : cases) EXPECT_EQ(dated_line(c.screen_line, c.now_year, c.now_month), c.expected) << c.name;
}

}  // namespace
}  // namespace railmate
