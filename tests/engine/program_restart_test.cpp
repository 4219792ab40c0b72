// Restarting the program: its own executable and arguments, detached, after a pause that grows
// with restarts in a row.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/clock.h"
#include "engine/program_restart.h"

namespace railmate {
namespace {

// The pause is 5 s doubled once per earlier restart and held at 300 s: five restarts give 160 s,
// and six would give 320 s but are cut to 300 s. The count of 1000 checks that doubling does not
// overflow.
TEST(RestartPause, DoublesWithRestartsInARowUpToTheLongest) {
  const std::pair<int, int64_t> cases[] = {
      {0, 5'000'000}, {1, 10'000'000}, {3, 40'000'000}, {5, 160'000'000}, {6, 300'000'000}, {1000, 300'000'000},
  };
  for (const auto& [restarts, pause] : cases) EXPECT_EQ(restart_pause_us(restarts), pause) << restarts;
}

struct Launch {
  QString program;
  QStringList arguments;
  QString restarts;
};

class ProgramRestartTest : public testing::Test {
 protected:
  // The environment belongs to the whole test process, so the count is removed lest it reach later
  // tests.
  ~ProgramRestartTest() override { qunsetenv(kRestartCountVariable); }

  // Sets the count as a previous run would have left it, then builds the object with a launcher
  // that only records what it is given. The launcher captures the fixture, so the result must not
  // outlive it.
  ProgramRestart restart_with(const char* restarts_before) {
    qputenv(kRestartCountVariable, restarts_before);
    return ProgramRestart(clock, [this](const QString& program, const QStringList& arguments,
                                        const QProcessEnvironment& environment) {
      launches.push_back({program, arguments, environment.value(kRestartCountVariable)});
      return true;
    });
  }

  ManualClock clock;
  std::vector<Launch> launches;
};

TEST_F(ProgramRestartTest, RunsTheOwnExecutableWithTheSameArgumentsAfterThePause) {
  ProgramRestart restart = restart_with("2");
  const int64_t started = clock.now_ms();
  EXPECT_TRUE(restart.restart());
  // The pause is in microseconds and the clock in milliseconds. restart() itself spends the pause
  // on the manual clock.
  EXPECT_EQ(clock.now_ms() - started, restart_pause_us(2) / 1000);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, QCoreApplication::applicationFilePath());
  // The first argument is the program's own name, which the launcher gets separately.
  EXPECT_EQ(launches[0].arguments, QCoreApplication::arguments().mid(1));
  EXPECT_EQ(launches[0].restarts, "3");
}

// After a run of kSettledRunMs the seven earlier restarts no longer count: the pause is the first
// one again and the new process is told 1, not 8.
TEST_F(ProgramRestartTest, ARunThatSettledStartsTheSeriesAgain) {
  ProgramRestart restart = restart_with("7");
  clock.advance_ms(kSettledRunMs);
  const int64_t started = clock.now_ms();
  EXPECT_TRUE(restart.restart());
  EXPECT_EQ(clock.now_ms() - started, kFirstRestartPauseUs / 1000);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].restarts, "1");
}

TEST_F(ProgramRestartTest, AnUnreadableCountCountsAsNone) {
  ProgramRestart restart = restart_with("many");
  EXPECT_EQ(restart.restarts_in_a_row(), 0);
}

}  // namespace
}  // namespace railmate
