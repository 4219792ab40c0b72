// The session start sequence against the whole simulator (order, state, the reward page, the
// stop) and against a scripted game server (the ProfilesList reply's cases).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>

#include "automation/hangup.h"
#include "automation/play_state.h"
#include "core/activity_log.h"
#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "engine/session_start.h"
#include "started_simulator.h"
#include "loopback_game_fixture.h"
#include "login/login_flow.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "session/game_client.h"
#include "simulator.h"

namespace railmate {
namespace {

using testing_support::LoopbackGameFixture;
using testing_support::MemoryKeyring;
using testing_support::RecordingFrontEnd;

// Whether `wanted` appears in `seen` in this order (other items may come between).
bool in_order(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
  // The position only moves forward, and past each match, so an item wanted twice must appear
  // twice. For example, a, b is found in a, x, b but not in b, a.
  auto at = seen.begin();
  for (const std::string& item : wanted) {
    at = std::find(at, seen.end(), item);
    if (at == seen.end()) return false;
    ++at;
  }
  return true;
}

bool contains(const std::vector<std::string>& seen, const std::string& item) {
  return std::find(seen.begin(), seen.end(), item) != seen.end();
}

// The demo account logged in against a small simulated world, its settings section given by
// the test; the start sequence is the test's to run.
class SimulatorSessionStart : public testing::Test {
 protected:
  explicit SimulatorSessionStart(std::string account_section = {})
      : account_section_(std::move(account_section)) {}

  // Opening the session may already have made requests; they are dropped so that a test sees only
  // those of its own start.
  void SetUp() override { simulator.main_server().recorder().clear(); }

  // Paths of the requests in the order they arrived, the game's definition files as "/vos/".
  std::vector<std::string> request_paths() {
    std::vector<std::string> paths;
    for (const sim::Request& request : simulator.main_server().recorder().all()) {
      const std::string path = request.path();
      paths.push_back(path.starts_with("/vos/") ? "/vos/" : path);
    }
    return paths;
  }

  std::vector<std::string> log_messages() {
    QCoreApplication::processEvents();
    std::vector<std::string> lines = account.log().lines();
    // The log gives its newest line first; the tests read from the oldest to the newest.
    std::reverse(lines.begin(), lines.end());
    // Cuts the first two space-separated fields, so "a b text" becomes "text". With fewer than two
    // spaces the inner search gives npos, which wraps to 0 when 1 is added, and the line stays
    // whole.
    for (std::string& line : lines) line = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    return lines;
  }

  static sim::SimulatorOptions small_world() {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.world.route_trains = 20;
    options.world.friends = 10;
    options.world.houses = 6;
    return options;
  }

  // Must stay ahead of the engine: members are initialized in the order they are declared, and the
  // engine's initializer calls settings_file(), which reads this section, the simulator and the
  // directory.
  std::string account_section_;
  sim::Simulator simulator{small_world()};
  QTemporaryDir dir;
  RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::Manual, std::make_unique<MemoryKeyring>(true)};
  // The cast holds only because the engine above is made with ClockKind::Manual.
  ManualClock& clock = static_cast<ManualClock&>(engine.clock());
  AccountSession& account = testing_support::open_simulated_session(simulator, engine, "10001");

 private:
  // Writes the simulator's section followed by the test's own. The stream is a temporary, closed
  // at the end of its statement, so the file is complete before the engine gets its path.
  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << simulator.config_section() << "\n" << account_section_;
    return file;
  }
};

// Checks a full start from both sides, by the requests the server saw and the lines the log shows,
// then the state it leaves. Other requests and lines may come between the listed ones.
TEST_F(SimulatorSessionStart, AFullStartLoadsEverythingInOrderAndStartsTheHangUp) {
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);

  EXPECT_TRUE(in_order(request_paths(), {testing_support::kOpenInfoPath, "/", "/vos/", "/traindb/ProductsList",
                                         "/traindb/ProfilesList", "/traindb/MyDataList",
                                         "/traindb/FriendsHaveInstalledList", "/traindb/TrainDetailsList",
                                         "/traindb/getDailyConLoginData", "/traindb/GiftBoxSend",
                                         "/traindb/hasCollect", "/traindb/TrainsRequestProcess"}));
  EXPECT_TRUE(in_order(log_messages(), {"获取KEY中...", "登录游戏...", "初始化数据...", "读取用户名称...",
                                        "读取游戏信息...", "读取好友信息...", "刷新信息(显示)...", "检查奖励...",
                                        "检查奖励完毕", "检查路线...", "检查路线完毕!", "开始挂机"}));

  EXPECT_FALSE(account.summary().name().isEmpty());
  EXPECT_FALSE(account.houses().empty());
  EXPECT_FALSE(account.trains().trains.empty());
  EXPECT_EQ(account.friends().checklist.rowCount(), account.friends().friends.size());
  const PlayState& state = account.play_state();
  EXPECT_TRUE(state.hangup_enabled());
  EXPECT_TRUE(state.refresh_enabled());
  EXPECT_TRUE(state.confirm_routes_enabled());
  EXPECT_TRUE(state.route_management_enabled());
  // The caption names what a press would do next, so "取消挂机" (cancel) means that the hang-up is
  // running.
  EXPECT_EQ(state.hangup_caption().toStdString(), "取消挂机");
  EXPECT_TRUE(account.hangup().cycle().running());
  EXPECT_TRUE(account.hangup().ping().ping_running());
  EXPECT_TRUE(front_end.questions.empty());
}

// Runs a full start first, so that there are credentials to keep and a hang-up already running
// when the partial start begins.
TEST_F(SimulatorSessionStart, APartialStartKeepsTheCredentialsAndBeginsWithTheDefinitions) {
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);
  const std::string openkey = account.game().session().openkey;
  simulator.main_server().recorder().clear();
  // The recorder can be cleared but the log is not, so the lines of the second start are found by
  // their position.
  const std::size_t lines_before = log_messages().size();

  ASSERT_EQ(account.start(SessionStartKind::Partial), SessionStart::Ready);
  const std::vector<std::string> paths = request_paths();
  ASSERT_FALSE(paths.empty());
  // No credential fetch and no login page come before the definitions, and the openkey below is
  // unchanged.
  EXPECT_EQ(paths.front(), "/vos/");
  EXPECT_FALSE(contains(paths, testing_support::kOpenInfoPath));
  EXPECT_FALSE(contains(paths, "/"));
  EXPECT_EQ(account.game().session().openkey, openkey);
  const std::vector<std::string> lines = log_messages();
  ASSERT_GT(lines.size(), lines_before);
  EXPECT_EQ(lines[lines_before], "读取用户名称...");
  EXPECT_FALSE(contains({lines.begin() + static_cast<std::ptrdiff_t>(lines_before), lines.end()}, "获取KEY中..."));
  // The hang-up kept running, so it is not pressed again.
  EXPECT_EQ(account.play_state().hangup_caption().toStdString(), "取消挂机");
}

// Both sites ticked: Ping switches the site a minute after the start.
class SiteSwitchingStart : public SimulatorSessionStart {
 protected:
  SiteSwitchingStart() : SimulatorSessionStart("[10001]\n空间校友=1\nTime3=1\nTime4=0\n") {
    engine.set_unattended(true);  // nobody leaves the reward page of the new site
  }
};

TEST_F(SiteSwitchingStart, EveryFullStartShowsTheSiteItOpensOn) {
  PlayState& state = account.play_state();
  EXPECT_EQ(state.game_site(), GameSite::None);
  std::vector<GameSite> shown;
  QObject::connect(&state, &PlayState::game_site_changed, [&shown](GameSite site) { shown.push_back(site); });
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);
  EXPECT_EQ(shown, std::vector<GameSite>{GameSite::Qzone});
  ASSERT_EQ(account.start(SessionStartKind::Partial), SessionStart::Ready);
  EXPECT_EQ(shown.size(), 1u);  // a partial start keeps the site

  // Each switch's full start shows the site it has switched to.
  for (int second = 0; second < 200 && shown.size() < 3; ++second) clock.advance_ms(1000);
  EXPECT_EQ(shown, (std::vector<GameSite>{GameSite::Qzone, GameSite::Alumni, GameSite::Qzone}));
  EXPECT_FALSE(simulator.alumni_server().recorder().with_path("/traindb/MyDataList").empty());
  EXPECT_EQ(state.game_site(), game_site_of(account.game().session().game_base_url, engine.config()));
}

// Closing must stop both the cycle and the ping, put the caption back to "开始挂机" (start) and log
// the cancellation. A second close must not act as another press of the button, which would start
// the hang-up again.
TEST_F(SimulatorSessionStart, ClosingThePlayStopsPingAndTheHangUp) {
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);
  clock.advance_ms(3'000);
  account.close_play();
  EXPECT_FALSE(account.hangup().cycle().running());
  EXPECT_FALSE(account.hangup().ping().ping_running());
  EXPECT_TRUE(account.hangup().cycle().toggle_idle());
  EXPECT_EQ(account.play_state().hangup_caption().toStdString(), "开始挂机");
  EXPECT_EQ(log_messages().back(), "取消挂机");
  // Closed stays closed: nothing is pressed again.
  account.close_play();
  EXPECT_FALSE(account.hangup().cycle().running());
}

// The daily reward's page waits for a person when the automatic claim is off.
class RewardPageStart : public SimulatorSessionStart {
 protected:
  RewardPageStart() : SimulatorSessionStart("[10001]\n自动领取奖品=0\n") {}
};

TEST_F(RewardPageStart, TheSequenceWaitsOnThePageUntilThePersonLeavesIt) {
  // Plays the person: the timer runs on the manual clock and turns to the first page while start()
  // is still waiting.
  auto leave = clock.create_timer([this] { account.play_state().set_current_page(PlayState::kFirstPage); });
  leave->set_single_shot(true);
  leave->start(7'000);
  const int64_t started = clock.now_ms();
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);
  // Left after 7 s, noticed at the next 2-second step.
  EXPECT_GE(clock.now_ms() - started, 8'000);
  EXPECT_TRUE(account.hangup().cycle().running());
}

// No timer turns the page here, so the start can only finish because the program leaves the page
// by itself.
TEST_F(RewardPageStart, AnUnattendedRunLeavesThePageItself) {
  engine.set_unattended(true);
  ASSERT_EQ(account.start(SessionStartKind::Full), SessionStart::Ready);
  EXPECT_EQ(account.play_state().current_page(), PlayState::kFirstPage);
  EXPECT_TRUE(account.hangup().cycle().running());
}

// The stop comes at 5 s, while the sequence waits on the reward page. Requests up to the daily
// reward have been made by then, but the collections, the route check and the hang-up must not
// follow.
TEST_F(RewardPageStart, TheStopWhileWaitingEndsTheSequenceBeforeTheCollections) {
  auto stop = clock.create_timer([this] { engine.stop().request(); });
  stop->set_single_shot(true);
  stop->start(5'000);
  EXPECT_EQ(account.start(SessionStartKind::Full), SessionStart::Stopped);
  const std::vector<std::string> paths = request_paths();
  EXPECT_TRUE(contains(paths, "/traindb/getDailyConLoginData"));
  EXPECT_FALSE(contains(paths, "/traindb/hasCollect"));
  EXPECT_FALSE(contains(log_messages(), "检查路线..."));
  EXPECT_FALSE(account.play_state().hangup_enabled());
  EXPECT_FALSE(account.hangup().cycle().running());
  EXPECT_FALSE(account.hangup().ping().ping_running());
}

// The ProfilesList reply's cases against a scripted game server: the account is the fixture's.
class ProfilesListStart : public LoopbackGameFixture {
 protected:
  // A full start fetches the credentials and a partial one does not, so this counts the full
  // starts made.
  std::size_t credential_fetches() { return requests(testing_support::kOpenInfoPath).size(); }
};

// "res" is 0 here just as in a good reply, so the code alone does not tell maintenance from
// success; the error text does.
constexpr const char* kMaintenanceReply = R"({"res":0,"error":"SQLSTATE[HY000] [1040] Too many connections"})";

TEST_F(ProfilesListStart, AReplyWithoutANameGoesOnWithAnEmptyName) {
  // An earlier name is put in place so that the test can tell an emptied name from one never
  // touched.
  account.summary().set_name("old");
  serve("/traindb/ProfilesList", R"({"res":0,"data":[]})");
  account.start(SessionStartKind::Full);
  EXPECT_TRUE(account.summary().name().isEmpty());
  EXPECT_EQ(requests("/traindb/MyDataList").size(), 1u);
  // One fetch means that the missing name was not treated as a failure and the start was not
  // repeated.
  EXPECT_EQ(credential_fetches(), 1u);
}

TEST_F(ProfilesListStart, AFailedReplyRepeatsTheWholeStartAfterAPause) {
  serve("/traindb/ProductsList", "[]");
  // Seven refusals, then the name.
  for (int i = 0; i < 7; ++i) queue_game_reply(R"({"res":1})");
  queue_game_reply(R"({"res":0,"data":[{"name":"\u5f20\u4e09"}]})");
  const int64_t started = clock.now_ms();
  account.start(SessionStartKind::Partial);
  EXPECT_EQ(account.summary().name().toStdString(), "张三");
  EXPECT_EQ(requests("/traindb/ProfilesList").size(), 8u);
  // The repeats are full starts, each after its pause: 2 s for the first three, then doubling
  // up to 30 s.
  EXPECT_EQ(credential_fetches(), 7u);
  EXPECT_EQ(clock.now_ms() - started, (2 + 2 + 2 + 4 + 8 + 16 + 30) * 1000);
}

// One answer to the maintenance question and what two starts in the same run must then lead to.
struct MaintenanceCase {
  bool answer;  // also whether the start goes on
  // Codes the front end was told to end with, over both starts.
  std::vector<int> end_codes;
  // Requests for the player data over both starts, which shows whether each went past the
  // question.
  std::size_t player_data_requests;
};

class MaintenanceQuestion : public ProfilesListStart, public testing::WithParamInterface<MaintenanceCase> {};

// Both starts meet the same maintenance reply, but only the first asks. The second follows the
// remembered answer, so both must have the same outcome with one question in all.
TEST_P(MaintenanceQuestion, IsAskedOncePerRun) {
  front_end.yes_no_answer = GetParam().answer;
  serve("/traindb/ProfilesList", kMaintenanceReply);
  EXPECT_EQ(account.start(SessionStartKind::Full) != SessionStart::Stopped, GetParam().answer);
  EXPECT_EQ(account.start(SessionStartKind::Partial) != SessionStart::Stopped, GetParam().answer);
  ASSERT_EQ(front_end.questions.size(), 1u);
  EXPECT_EQ(front_end.questions.front(), kMaintenanceQuestion);
  EXPECT_EQ(front_end.end_codes, GetParam().end_codes);
  EXPECT_EQ(requests("/traindb/MyDataList").size(), GetParam().player_data_requests);
}

// After a yes both starts go on and read the player data, hence 2. After a no both stop before it,
// yet the end code is given only once.
INSTANTIATE_TEST_SUITE_P(Answers, MaintenanceQuestion,
                         testing::Values(MaintenanceCase{true, {}, 2}, MaintenanceCase{false, {kExitEndedByRule}, 0}));

}  // namespace
}  // namespace railmate
