#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <thread>

#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "loopback_game_fixture.h"
#include "login/login_flow.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "session/player_data.h"

namespace railmate {
namespace {

using testing_support::LoopbackGameFixture;

using EngineTest = LoopbackGameFixture;

TEST_F(EngineTest, ABlockedAccountIsToldAndEndsTheProgramThroughTheStop) {
  serve("/traindb/ProfilesList", R"({"res":0,"data":[{"name":"x"}]})");
  serve("/traindb/MyDataList", R"({"res":0,"cr":{"cash":"1","mr":{"pl":["30|1","0|0"]}},"trs":[],"sync":1})");
  EXPECT_EQ(account.start(), SessionStart::Stopped);
  EXPECT_EQ(front_end.messages, (std::vector<std::string>{"此号已经被封! 无法登陆游戏。"}));
  EXPECT_EQ(front_end.end_codes, (std::vector<int>{kExitEndedByRule}));
  EXPECT_TRUE(engine.stop().requested());
  // The reply above does carry a cash value, but a blocked account's data never reaches the
  // summary, so its money stays empty.
  EXPECT_TRUE(account.summary().money().isEmpty());
}

TEST_F(EngineTest, EndingTheProgramFromAnyPartRequestsTheStopFirst) {
  bool stopped_when_told = false;
  // Runs at the moment the stop is requested. The end codes are still empty then only if the front
  // end hasn't been told yet, which proves the order. As the flag starts as false, a signal that
  // never came fails the test too.
  QObject::connect(&engine.stop(), &StopSource::stop_requested,
                   [&] { stopped_when_told = front_end.end_codes.empty(); });
  engine.front_end().end_program(4);
  EXPECT_TRUE(engine.stop().requested());
  EXPECT_TRUE(stopped_when_told);
  EXPECT_EQ(front_end.end_codes, (std::vector<int>{4}));
}

TEST_F(EngineTest, AStopDuringTheStartEndsItWithoutLoadingMore) {
  queue_open_info_reply("");
  // The test runs no event loop of its own, so this timer can fire only while start() waits and
  // lets events through.
  QTimer::singleShot(0, &engine, [this] { engine.stop().request(); });  // during the first pause
  EXPECT_EQ(account.start(), SessionStart::Stopped);
  EXPECT_LE(requests(testing_support::kOpenInfoPath).size(), 1u);  // the stop may abort it before it is sent
  EXPECT_TRUE(requests("/traindb/MyDataList").empty());
  // The stop came from outside and not through end_program, so there is no exit code to report.
  EXPECT_TRUE(front_end.end_codes.empty());
}

// Accounts on threads of their own each have an engine, all on one settings file: what one
// writes while the others write too is never lost, their stops are their own, and the
// maintenance answer is the run's.
TEST(EnginesOfOneRun, ShareTheSettingsFileAndTheMaintenanceAnswerButNotTheStop) {
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
  testing_support::RecordingFrontEnd front_end;
  Engine run(file, front_end, ClockKind::Manual, std::make_unique<testing_support::MemoryKeyring>(true));
  const std::vector<std::string> accounts = {"10001", "10003", "10004", "10005"};
  std::vector<std::thread> threads;
  for (const std::string& qq : accounts) {
    threads.emplace_back([&run, qq] {
      testing_support::RecordingFrontEnd own_front_end;
      Engine engine(run, own_front_end, ClockKind::Manual, std::make_unique<testing_support::MemoryKeyring>(true));
      for (int i = 0; i < 20; ++i) engine.settings().set_safe_mode(qq, i % 2 == 0);
      engine.settings().set_login_keys_in_background(qq, LoginKeys{.route_management = false});
      engine.front_end().end_program(0);
      if (qq == "10003") engine.accept_maintenance();  // asked once in the run, whichever account asked
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(run.stop().requested());
  EXPECT_TRUE(run.maintenance_accepted());
  run.store().wait_for_background_saves();
  const SettingsStore reread(file);
  for (const std::string& qq : accounts) {
    const Settings settings = load_settings(reread, qq);
    EXPECT_FALSE(settings.safe_mode) << qq;
    EXPECT_FALSE(settings.route_management) << qq;
  }
}

TEST(PlayerSummary, SignalsOnlyWhatChanged) {
  PlayerSummary summary;
  std::vector<std::string> changes;
  QObject::connect(&summary, &PlayerSummary::money_changed,
                   [&](const QString& v) { changes.push_back("money " + v.toStdString()); });
  QObject::connect(&summary, &PlayerSummary::level_changed,
                   [&](const QString& v) { changes.push_back("level " + v.toStdString()); });
  QObject::connect(&summary, &PlayerSummary::experience_changed,
                   [&](const QString& v) { changes.push_back("exp " + v.toStdString()); });
  QObject::connect(&summary, &PlayerSummary::name_changed,
                   [&](const QString& v) { changes.push_back("name " + v.toStdString()); });
  QObject::connect(&summary, &PlayerSummary::vip_changed, [&](bool v) { changes.push_back(v ? "vip" : "no vip"); });

  summary.show(PlayerDisplay{"250", "2", "150/300", true});
  // Only the money differs from the call before, so of the four values only that one is signalled
  // again. In the same way the second set_name() with an equal name stays silent.
  summary.show(PlayerDisplay{"260", "2", "150/300", true});
  summary.set_name("小明");
  summary.set_name("小明");
  summary.set_vip(false);
  EXPECT_EQ(changes, (std::vector<std::string>{"money 250", "level 2", "exp 150/300", "vip", "money 260", "name 小明",
                                               "no vip"}));
  // Read by its name through Qt's property system, so a renamed property shows up here and not
  // when compiling.
  EXPECT_EQ(summary.property("money").toString(), "260");
}

}  // namespace
}  // namespace railmate
