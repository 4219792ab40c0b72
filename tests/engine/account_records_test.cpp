#include "engine/account_records.h"

#include "engine/log_file/activity_log_file.h"
#include "engine/statistics/statistics_store.h"

#include "automation/play_events.h"
#include "core/activity_log.h"
#include "local_peer.h"
#include "memory_keyring.h"
#include "net/http_client.h"
#include "qq/qq_accounts.h"
#include "recording_front_end.h"
#include "started_simulator.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace railmate {
namespace {

using testing_support::MemoryKeyring;
using testing_support::open_simulated_session;
using testing_support::RecordingFrontEnd;

// Returns the whole file as one string. A file that can't be opened gives an empty string instead
// of an exception, so a missing log fails in the comparison that follows.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a session's events added up to: the play dispatches and claims rewards on its own.
struct Tally {
  int64_t dispatches = 0;
  int64_t exp = 0;
};

// Both lambdas keep a reference to the tally, so it must outlive the last event of the session.
// Connect before start(): dispatches and claims made earlier would be missing from the tally and
// the rows would no longer match it.
void tally_events(AccountSession& session, Tally& tally) {
  QObject::connect(&session.events(), &PlayEvents::train_dispatched, [&tally](const TrainDispatched& event) {
    ++tally.dispatches;
    tally.exp += event.exp;
  });
  QObject::connect(&session.events(), &PlayEvents::reward_claimed,
                   [&tally](const RewardClaimed& event) { tally.exp += event.exp; });
}

// Two demo accounts in one engine, each session given its records as the program does.
class AccountRecordsTest : public testing::Test {
 protected:
  static sim::SimulatorOptions two_accounts() {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    // The tests open these two accounts as 10001 and 10003.
    options.qq.accounts = sim::demo_qq_accounts(2);
    options.world.vip = sim::VipKind::None;  // no gift: every EXP and coin the rows count is in the play's totals
    return options;
  }

  std::filesystem::path in_dir(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }

  // The unnamed stream is closed at the end of its statement, so the settings are fully written
  // before the path is returned. This runs inside the initializer of engine_, and so relies on
  // simulator_ and dir_ having been constructed already.
  std::filesystem::path settings_file() {
    std::ofstream(in_dir("train_config.ini")) << simulator_.config_section();
    return in_dir("train_config.ini");
  }

  RecordOptions options() {
    RecordOptions options;
    options.log_file_path = in_dir("logs/activity.log");
    // Gives the accounts separate files derived from the one configured path: logs/activity.log
    // becomes logs/activity-10001.log for account 10001.
    options.several_accounts = true;
    options.statistics_file = in_dir("stats.sqlite");
    return options;
  }

  // The order of these members matters. The initializer of engine_ reads the simulator's
  // configuration, writes it into dir_ and is handed front_end_, so all three come first;
  // destruction runs the other way and removes the engine before them.
  sim::Simulator simulator_{two_accounts()};
  QTemporaryDir dir_;
  RecordingFrontEnd front_end_;
  Engine engine_{settings_file(), front_end_, ClockKind::Manual, std::make_unique<MemoryKeyring>(true)};
};

TEST_F(AccountRecordsTest, EachAccountHasItsLogFileAndStatisticsRows) {
  AccountRecords records(engine_, options());
  engine_.set_unattended(true);
  AccountSession& first = open_simulated_session(simulator_, engine_, "10001");
  AccountSession& second = open_simulated_session(simulator_, engine_, "10003");
  Tally first_tally;
  Tally second_tally;
  tally_events(first, first_tally);
  tally_events(second, second_tally);
  ASSERT_EQ(first.start(), SessionStart::Ready);
  ASSERT_EQ(second.start(), SessionStart::Ready);
  // One event goes to the first account and two with other amounts to the second, so rows credited
  // to the wrong account can't match. The tallies hear the same signals, which keeps them right
  // even if start() has already sent trains of its own.
  emit first.events().train_dispatched({"小火车", 1, 10, 20, 600, false, {}});
  emit second.events().train_dispatched({"小火车", 1, 30, 40, 600, false, {}});
  emit second.events().train_dispatched({"小火车", 1, 30, 40, 600, false, {}});
  // The screens are copied while the sessions exist. Lines logged during the closing are not in
  // these copies, which is why the file is compared only at its beginning further down.
  const std::vector<std::string> first_screen = first.log().lines();
  const std::vector<std::string> second_screen = second.log().lines();
  engine_.close_all_sessions(SessionEndReason::Closed);
  // Qt holds DeferredDelete events back until control returns to an event loop, and this test runs
  // none, so they are delivered by hand. Neither first nor second may be used after this line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a session's records end with it

  const struct {
    const char* qq;
    const std::vector<std::string>& screen;
    const Tally& tally;
  } accounts[] = {{"10001", first_screen, first_tally}, {"10003", second_screen, second_tally}};
  StatisticsStore store(in_dir("stats.sqlite"));
  for (const auto& account : accounts) {
    const std::filesystem::path log = in_dir("logs") / (std::string("activity-") + account.qq + ".log");
    ASSERT_EQ(records.log_file_of(account.qq), log);
    const std::string text = file_text(log);
    ASSERT_FALSE(account.screen.empty());
    // Every line of the screen is in the file, with its year in front, oldest first.
    std::string expected;
    for (auto line = account.screen.rbegin(); line != account.screen.rend(); ++line) expected += "2023-" + *line + "\n";
    // Only as much of the file as the copied screen accounts for is compared; lines written while
    // closing may follow it.
    EXPECT_EQ(text.substr(0, expected.size()), expected) << account.qq;
    // The search covers the whole text, including what follows the compared beginning, so lines
    // written during the closing are checked for these words too.
    for (const char* secret : {"railmate", "skey", "openkey", "fbtok", "p_skey"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << account.qq << " " << secret;
    }
    const std::vector<HourlyCounts> rows = store.rows(0, account.qq);
    // The manual clock is not advanced in this test, so all the events fall into the same hour and
    // share one row.
    ASSERT_EQ(rows.size(), 1u) << account.qq;
    EXPECT_EQ(rows[0].dispatches, account.tally.dispatches);
    EXPECT_EQ(rows[0].exp, account.tally.exp);
  }
}

// The program ends without an event loop to delete closed sessions: the records end before the
// engine, and the last counts are written all the same.
TEST_F(AccountRecordsTest, TheLastCountsAreWrittenWhenTheRecordsEndBeforeTheSessions) {
  {
    AccountRecords records(engine_, options());
    engine_.set_unattended(true);
    AccountSession& session = open_simulated_session(simulator_, engine_, "10001");
    ASSERT_EQ(session.start(), SessionStart::Ready);
    emit session.events().train_dispatched({"小火车", 1, 10, 20, 600, false, {}});
    // Nothing delivers the deferred deletion after this, so the records leave the scope while the
    // session has yet to be deleted.
    engine_.close_all_sessions(SessionEndReason::Closed);
  }
  // The database is opened only after the scope has ended, because it is the end of the records
  // that must have written the counts.
  const std::vector<HourlyCounts> rows = StatisticsStore(in_dir("stats.sqlite")).rows(0, "10001");
  ASSERT_EQ(rows.size(), 1u);
  // A lower bound, because the emitted event is certain but the play may have sent trains of its
  // own during start().
  EXPECT_GE(rows[0].dispatches, 1);
}

// Three hours of the program's own play on the manual clock: the hourly rows add up to what
// the play itself counted.
TEST_F(AccountRecordsTest, ThreeHoursOfPlayAddUpToThePlaysOwnTotals) {
  AccountRecords records(engine_, options());
  engine_.set_unattended(true);
  AccountSession& session = open_simulated_session(simulator_, engine_, "10001");
  ASSERT_EQ(session.start(), SessionStart::Ready);
  // The cast holds because the fixture builds the engine with ClockKind::Manual. The three hours,
  // 10'800'000 ms, are played within this call, without waiting in real time.
  static_cast<ManualClock&>(engine_.clock()).advance_ms(3 * 3'600'000);
  // The play's own totals are taken before the closing, since the session is deleted two
  // statements after it.
  const int64_t sent = session.game().session().sent_count;
  const int64_t exp = session.play_state().exp_total();
  const int64_t coins = session.play_state().coins_total();
  engine_.close_all_sessions(SessionEndReason::Closed);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  HourlyCounts sum;
  const std::vector<HourlyCounts> rows = StatisticsStore(in_dir("stats.sqlite")).rows(0, "10001");
  // Three hours begun on the hour fill three rows, and begun partway through an hour they touch
  // four, so only the minimum is fixed.
  EXPECT_GE(rows.size(), 3u);
  for (const HourlyCounts& row : rows) {
    sum.dispatches += row.dispatches;
    sum.exp += row.exp;
    sum.coins += row.coins;
    sum.seconds_played += row.seconds_played;
  }
  // Without this a play that never sent a train would pass the comparisons below as 0 equal to 0.
  EXPECT_GT(sent, 0);
  EXPECT_EQ(sum.dispatches, sent);
  EXPECT_EQ(sum.exp, exp);
  EXPECT_EQ(sum.coins, coins);
  // Dispatches, EXP and coins must match exactly, while the played time may be off by up to 5 of
  // the 10'800 seconds.
  EXPECT_NEAR(sum.seconds_played, 3 * 3600, 5);
}

// An hour of the program's own play into a small log file: it rotates at its size keeping its
// count of files, what is kept is the screen's newest lines, and no file carries a secret.
TEST_F(AccountRecordsTest, AnHourOfPlayRotatesTheLogFileAsOnScreenWithoutSecrets) {
  constexpr std::size_t kMaxBytes = 1'024;
  constexpr std::size_t kFiles = 3;
  engine_.set_unattended(true);
  AccountSession& session = open_simulated_session(simulator_, engine_, "10001");
  ActivityLogFile log_file(engine_.clock(), {in_dir("logs/activity.log"), kMaxBytes, kFiles});
  log_file.follow(session.log());
  ASSERT_EQ(session.start(), SessionStart::Ready);
  static_cast<ManualClock&>(engine_.clock()).advance_ms(3'600'000);
  const Session secrets = session.game().session();
  engine_.close_all_sessions(SessionEndReason::Closed);  // the session goes once back in the event loop
  std::vector<std::string> screen = session.log().lines();  // newest first
  std::reverse(screen.begin(), screen.end());

  EXPECT_FALSE(std::filesystem::exists(in_dir("logs/activity.3.log")));
  std::vector<std::string> kept;
  for (const char* name : {"logs/activity.2.log", "logs/activity.1.log", "logs/activity.log"}) {
    ASSERT_TRUE(std::filesystem::exists(in_dir(name))) << name;
    EXPECT_LE(std::filesystem::file_size(in_dir(name)), kMaxBytes) << name;
    const std::string text = file_text(in_dir(name));
    for (const std::string& secret : {std::string("railmate"), std::string("skey"), std::string("openkey"),
                                      std::string("fbtok"), secrets.openkey, secrets.fbtok, secrets.g_tk}) {
      ASSERT_FALSE(secret.empty());
      EXPECT_EQ(text.find(secret), std::string::npos) << name << " " << secret;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
  }
  ASSERT_GT(kept.size(), 10u);
  ASSERT_LE(kept.size(), screen.size());
  std::vector<std::string> newest(screen.end() - static_cast<std::ptrdiff_t>(kept.size()), screen.end());
  for (std::string& line : newest) line = "2023-" + line;
  EXPECT_EQ(kept, newest);
}

// What needs a person, from the program's own start on the simulator, is heard on the webhook
// and on ntfy, even when it ends the account at once; no post carries a secret of the session.
TEST_F(AccountRecordsTest, WhatNeedsAPersonIsHeardOnEveryChannelWithoutSecrets) {
  const struct {
    const char* name;
    const char* path;
    const char* fault;
    SessionStart start;
    std::vector<const char*> heard;
  } cases[] = {
      {"blocked", "/traindb/MyDataList", "blocked", SessionStart::Stopped, {"账号被封", "挂机被规则结束"}},
      {"maintenance", "/traindb/ProfilesList", "too-many", SessionStart::Ready, {"游戏维护中"}},
  };
  for (const auto& c : cases) {
    sim::Simulator simulator(two_accounts());  // its game time follows this case's engine, which it outlives
    LocalPeer webhook("http_receiver.py");
    LocalPeer ntfy("http_receiver.py");
    QTemporaryDir dir;
    const std::filesystem::path settings = std::filesystem::path(dir.path().toStdString()) / "train_config.ini";
    std::ofstream(settings) << simulator.config_section() << "notify_webhook=" << webhook.url("/hook").toStdString()
                            << "\nnotify_ntfy=" << ntfy.url("/railmate").toStdString() << "\n";
    simulator.faults().add(*sim::make_fault_rule(c.path, c.fault, c.start == SessionStart::Stopped ? -1 : 1));
    Engine engine(settings, front_end_, ClockKind::Manual, std::make_unique<MemoryKeyring>(true));
    engine.set_unattended(true);
    Session secrets;
    std::string skey;
    {
      RecordOptions no_files;
      no_files.log_file = false;
      no_files.statistics = false;
      AccountRecords records(engine, std::move(no_files));
      AccountSession& session = open_simulated_session(simulator, engine, "10001");
      EXPECT_EQ(session.start(), c.start) << c.name;
      secrets = session.game().session();
      for (const std::string& line : session.http().cookie_lines()) {
        if (const auto at = line.find("\tskey\t"); at != std::string::npos) skey = line.substr(at + 6);
      }
      engine.close_all_sessions(SessionEndReason::Closed);
    }  // the program ends here, right after what it had to tell

    for (LocalPeer* peer : {&webhook, &ntfy}) {
      const std::string channel = std::string(c.name) + (peer == &webhook ? " webhook" : " ntfy");
      for (const char* heard : c.heard) {
        const std::optional<QJsonObject> post = peer->next();
        ASSERT_TRUE(post) << channel << " " << heard;
        EXPECT_TRUE((*post)["body"].toString().contains(QString::fromUtf8(heard))) << channel << " " << heard;
        const std::string seen = QJsonDocument(*post).toJson().toStdString();
        for (const std::string& secret : {skey, secrets.openkey, secrets.fbtok, secrets.g_tk}) {
          ASSERT_FALSE(secret.empty()) << channel;
          EXPECT_EQ(seen.find(secret), std::string::npos) << channel << ": " << secret << " in " << seen;
        }
      }
      EXPECT_FALSE(peer->next(300)) << channel;  // nothing else
    }
  }
}

TEST_F(AccountRecordsTest, SwitchedOffThereIsNoFileAndNoDatabase) {
  RecordOptions off = options();
  // The log path and the database path stay set from options(), so it is these two switches alone
  // that must keep the files from being created.
  off.log_file = false;
  off.statistics = false;
  AccountRecords records(engine_, std::move(off));
  engine_.set_unattended(true);
  AccountSession& session = open_simulated_session(simulator_, engine_, "10001");
  ASSERT_EQ(session.start(), SessionStart::Ready);
  engine_.close_all_sessions(SessionEndReason::Closed);
  QCoreApplication::processEvents();
  EXPECT_EQ(records.log_file_of("10001"), std::nullopt);
  // The folder is checked and not just the log, so even an empty logs directory left behind counts
  // as a failure.
  EXPECT_FALSE(std::filesystem::exists(in_dir("logs")));
  EXPECT_FALSE(std::filesystem::exists(in_dir("stats.sqlite")));
}

}  // namespace
}  // namespace railmate
