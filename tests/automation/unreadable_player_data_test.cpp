// Player data that stays unreadable through a site switch (four malformed MyDataList replies in a
// row) does not end the play: the start sequence finishes with the buttons and Ping, and a later
// Ping tick starts the session again, after which trains go out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>

#include "automation/hangup.h"
#include "automation/play_events.h"
#include "core/activity_log.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "simulator.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class UnreadablePlayerDataTest : public testing::Test {
 protected:
  static sim::SimulatorOptions demo_world() {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.world.route_trains = 10;
    options.world.friends = 5;
    options.world.demo = true;  // trips of about a minute
    return options;
  }

  void SetUp() override {
    engine.set_unattended(true);  // nobody leaves the reward page of the new site
    QObject::connect(&account.events(), &PlayEvents::attention_needed,
                     [this](const AttentionNeeded& attention) { attentions.push_back(attention.kind); });
  }

  std::size_t dispatches_on(sim::HttpServer& server) {
    return server.recorder().with_path("/traindb/LocTrainDispatch").size() +
           server.recorder().with_path("/traindb/TrainDispatch").size();
  }

  bool logged(const std::string& message) {
    QCoreApplication::processEvents();
    for (const std::string& line : account.log().lines()) {
      if (line.ends_with(" " + message)) return true;
    }
    return false;
  }

  void play(int seconds) {
    for (int i = 0; i < seconds; ++i) clock.advance_ms(1000);
  }

  sim::Simulator simulator{demo_world()};
  QTemporaryDir dir;
  testing_support::RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::Manual,
                std::make_unique<testing_support::MemoryKeyring>(true)};
  ManualClock& clock = static_cast<ManualClock&>(engine.clock());
  AccountSession& account = testing_support::open_simulated_session(simulator, engine, "10001");
  std::vector<Attention> attentions;

 private:
  // Fast mode, the site switched after one minute, no forced refresh, no pause between trains.
  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << simulator.config_section() << "\n[10001]\n安全模式=0\n空间校友=1\nTime3=1\nTime4=0\nTime=0\n";
    return file;
  }
};

TEST_F(UnreadablePlayerDataTest, ASiteSwitchThatCannotReadThePlayerDataPlaysOnOnceItCan) {
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);
  // The site switch's own start meets four unreadable replies: the load and its three retries.
  bool switched = false;
  QObject::connect(&account.log(), &ActivityLog::line_logged, [&](const QString& line) {
    if (switched || !line.endsWith(QStringLiteral("正在切换模式..."))) return;
    switched = true;
    simulator.faults().add(*sim::make_fault_rule("MyDataList", "malformed", 4));
  });
  play(62);
  ASSERT_TRUE(logged("切换模式完毕!"));
  ASSERT_TRUE(logged("读取游戏信息失败, 保留原有数据"));
  EXPECT_EQ(attentions, std::vector<Attention>{Attention::PlayerDataUnreadable});
  const PlayState& state = account.play_state();
  EXPECT_TRUE(state.hangup_enabled());
  EXPECT_TRUE(state.refresh_enabled());
  EXPECT_TRUE(state.confirm_routes_enabled());
  EXPECT_TRUE(account.hangup().ping().ping_running());
  EXPECT_EQ(dispatches_on(simulator.alumni_server()), 0u);

  // A later tick tries again, on the new site, and the play goes on there.
  play(PingScheduler::kStartRetryEvery + 30);
  EXPECT_TRUE(state.hangup_running());
  EXPECT_GT(dispatches_on(simulator.alumni_server()), 0u);
  EXPECT_EQ(attentions.size(), 1u);
}

}  // namespace
}  // namespace railmate
