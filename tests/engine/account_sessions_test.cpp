// Accounts side by side in one engine against the simulator on a manual clock: each plays on its
// own credentials and cookies, ending one leaves the other playing, a restart creates the
// account's session anew after a growing pause.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>

#include "automation/hangup.h"
#include "core/clock.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "engine/session_restart.h"
#include "memory_keyring.h"
#include "net/http_client.h"
#include "recording_front_end.h"
#include "session/game_client.h"
#include "simulator.h"
#include "started_simulator.h"

namespace railmate {
namespace {

using testing_support::open_simulated_session;

constexpr int64_t kHourMs = 3'600'000;

// One engine and one simulator shared by the accounts of a test. The engine's initializer calls
// settings_file(), which needs the simulator and the directory, and it is handed front_end, so
// those members are declared ahead of it. The clock refers into the engine and therefore comes
// after it.
class AccountSessions : public testing::Test {
 protected:
  static sim::SimulatorOptions two_accounts() {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.world.demo = true;
    options.qq.accounts = sim::demo_qq_accounts(2);
    return options;
  }

  AccountSessions() { engine.set_unattended(true); }

  // Checks with EXPECT and not ASSERT, because a fatal assertion returns from the function without
  // a value and GoogleTest allows it only in functions returning void. A failed start is thus
  // reported, but the test goes on.
  AccountSession& started(const std::string& qq) {
    AccountSession& session = open_simulated_session(simulator, engine, qq);
    EXPECT_EQ(session.start(), SessionStart::Ready) << qq;
    return session;
  }

  // The login cookie that names the account to the QQ side.
  static std::string skey_of(const AccountSession& session) {
    // Looks for the cookie's name between tabs, so a cookie called p_skey doesn't match. The
    // pattern is 6 characters long, so substr(at + 6) is the value up to the end of the line.
    // Without such a cookie the result is empty, and the caller has to check for that.
    for (const std::string& line : const_cast<AccountSession&>(session).http().cookie_lines()) {
      const auto at = line.find("\tskey\t");
      if (at != std::string::npos) return line.substr(at + 6);
    }
    return {};
  }

  sim::Simulator simulator{two_accounts()};
  QTemporaryDir dir;
  testing_support::RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::Manual, std::make_unique<testing_support::MemoryKeyring>(true)};
  ManualClock& clock = static_cast<ManualClock&>(engine.clock());

 private:
  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << simulator.config_section();
    return file;
  }
};

TEST_F(AccountSessions, TwoAccountsPlayThreeHoursOnTheirOwnCredentialsAndOneEndsAlone) {
  AccountSession& first = started("10001");
  AccountSession& second = started("10003");
  clock.advance_ms(kHourMs);
  // The second account's count is also the baseline for the check after the first one has been
  // closed.
  const int32_t first_sent = first.game().session().sent_count;
  const int32_t second_sent = second.game().session().sent_count;
  EXPECT_GT(first_sent, 0);
  EXPECT_GT(second_sent, 0);

  // Whatever a request carries of one account (login cookie, game openid) is never with the
  // other's.
  struct Marks {
    std::string skey, openid;
  };
  const Marks marks[] = {{skey_of(first), first.game().session().openid},
                         {skey_of(second), second.game().session().openid}};
  for (const Marks& mark : marks) {
    // The marks must not be empty: find("") succeeds in every string, so an empty mark would make
    // all requests look as if they belonged to that account.
    ASSERT_FALSE(mark.skey.empty());
    ASSERT_FALSE(mark.openid.empty());
  }
  ASSERT_NE(marks[0].openid, marks[1].openid);
  int carried[2] = {0, 0};
  for (const sim::Request& request : simulator.main_server().recorder().all()) {
    // The newlines between the parts keep a mark from matching across the border of two of them.
    const std::string seen = request.target + "\n" + request.header_lines() + "\n" + request.body;
    bool of[2];
    for (int account = 0; account < 2; ++account) {
      of[account] = seen.find(marks[account].skey) != std::string::npos ||
                    seen.find(marks[account].openid) != std::string::npos;
      // The bool adds 0 or 1, so this counts the requests that carry the account's marks. A
      // request with neither account's marks is allowed; only both together are an error.
      carried[account] += of[account];
    }
    EXPECT_FALSE(of[0] && of[1]) << request.target;
  }
  // Shows that the marks were really found in the traffic. With no hits at all, the loop above
  // would have passed without comparing anything.
  EXPECT_GT(carried[0], 0);
  EXPECT_GT(carried[1], 0);

  // 更改用户 of the first: the second plays on, on the program's clock.
  engine.close_session(first, SessionEndReason::SwitchedUser);
  // Deletes the closed session now, since no event loop runs here to do it. The reference first is
  // dangling from here on; the checks below use only second and the engine.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(engine.sessions(), std::vector<AccountSession*>{&second});
  EXPECT_FALSE(engine.stop().requested());
  clock.advance_ms(2 * kHourMs);
  // Compared with the count taken after the first hour, so the trains must have been sent during
  // the two hours after the other account was closed.
  EXPECT_GT(second.game().session().sent_count, second_sent);
  EXPECT_TRUE(second.hangup().cycle().running());
  EXPECT_TRUE(front_end.end_codes.empty());
}

TEST_F(AccountSessions, ARuleEndsTheProgramOnlyWithTheLastAccount) {
  AccountSession& first = started("10001");
  AccountSession& second = started("10003");
  // Goes through the session's own front end, not the engine's, so it ends this account and leaves
  // the program running as long as another one plays.
  first.front_end().end_program(4);  // e.g. the account turned out blocked
  EXPECT_TRUE(first.has_ended());
  EXPECT_FALSE(engine.stop().requested());
  EXPECT_TRUE(engine.playing());
  second.front_end().end_program(0);
  EXPECT_TRUE(engine.stop().requested());
  // The program is told once, with one code for all accounts: of 4 and 0 the front end gets 4,
  // although 0 was given last.
  EXPECT_EQ(front_end.end_codes, std::vector<int>{4});  // the highest code of the accounts
}

TEST_F(AccountSessions, ARestartCreatesTheSessionAnewAfterAGrowingPause) {
  AccountSession& first = started("10001");
  std::vector<AccountSession*> opened;
  std::vector<int64_t> pauses;
  // Connected after started(), so the first opening isn't recorded and the list holds only
  // sessions made by a restart.
  QObject::connect(&engine, &Engine::session_opened, [&](AccountSession* session) { opened.push_back(session); });
  QObject::connect(&engine, &Engine::session_restarting,
                   [&](AccountSession*, qint64 pause_us) { pauses.push_back(pause_us); });

  first.request_restart();  // queued: the hang-up that asked unwinds first
  QCoreApplication::processEvents();
  EXPECT_EQ(first.end_reason(), SessionEndReason::Restarting);
  EXPECT_FALSE(first.hangup().cycle().running());
  EXPECT_TRUE(engine.playing());  // waiting for the new session counts as playing
  // The pause is in microseconds and the clock advances in milliseconds. With 5'000'000 us, the
  // table's pause for no earlier restart, 4'999 ms pass without a new session and the one
  // millisecond after that opens it.
  clock.advance_ms(kFirstRestartPauseUs / 1000 - 1);
  EXPECT_TRUE(opened.empty());
  clock.advance_ms(1);
  // Fatal, because the next line takes the first element, which an empty list doesn't have.
  ASSERT_EQ(opened.size(), 1u);
  AccountSession& again = *opened[0];
  EXPECT_EQ(again.qq(), "10001");
  EXPECT_EQ(again.start(), SessionStart::Ready);  // the login's cookies came along
  EXPECT_EQ(engine.restarts("10001"), 1);

  again.request_restart();  // at once again: the pause doubles
  QCoreApplication::processEvents();
  // The pause is announced when the restart is requested, so both values are there although the
  // clock has not moved through the second one.
  EXPECT_EQ(pauses, (std::vector<int64_t>{kFirstRestartPauseUs, 2 * kFirstRestartPauseUs}));
  EXPECT_FALSE(engine.stop().requested());
}

TEST(RestartSeries, PausesDoubleInARowUpToTheLongestAndASettledRunStartsAgain) {
  // The pause starts at 5 s and doubles with each restart: 3 restarts give 5 * 8 = 40 s and 5 give
  // 160 s. Six would give 320 s and are held at the limit of 300 s. The row with 1000 makes sure
  // the doubling doesn't overflow, as 2 to the power of 1000 fits no integer type.
  const std::pair<int, int64_t> cases[] = {
      {0, 5'000'000}, {1, 10'000'000}, {3, 40'000'000}, {5, 160'000'000}, {6, 300'000'000}, {1000, 300'000'000},
  };
  for (const auto& [restarts, pause] : cases) EXPECT_EQ(restart_pause_us(restarts), pause) << restarts;

  RestartSeries series;
  // Times go in as milliseconds and pauses come out as microseconds. The first run lasts 1 s and
  // gets the first pause, the second lasts 10 s and gets twice that. The third lasts exactly
  // kSettledRunMs, which already counts as settled, so the pause falls back to the first one while
  // total() still counts all three.
  series.session_started(0);
  EXPECT_EQ(series.next_pause_us(1'000), kFirstRestartPauseUs);
  series.session_started(10'000);
  EXPECT_EQ(series.next_pause_us(20'000), 2 * kFirstRestartPauseUs);
  series.session_started(30'000);
  EXPECT_EQ(series.next_pause_us(30'000 + kSettledRunMs), kFirstRestartPauseUs);
  EXPECT_EQ(series.total(), 3);
}

}  // namespace
}  // namespace railmate
