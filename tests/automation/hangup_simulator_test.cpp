// Hours of hang-up play on the manual clock against the strict simulated game: trains go, come
// back and go again, the session is kept alive, and the game accepts every request.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "automation/passenger_loading.h"
#include "automation/train_record.h"
#include "claimed_refusals.h"
#include "core/activity_log.h"
#include "game/houses.h"
#include "game/player_data_loader.h"
#include "hangup_rig.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class HangupSimulatorTest : public testing_support::StartedSimulator {
 protected:
  HangupSimulatorTest() : StartedSimulator(demo_world()) {}

  static sim::SimulatorOptions demo_world() {
    sim::SimulatorOptions options = world(40, 30);
    options.world.demo = true;   // trips of about a minute
    return options;
  }

  void SetUp() override {
    StartedSimulator::SetUp();
    take_trains_and_houses();
    // As the program does: the one-in-ten reload after a dispatch brings back the trains that went
    // to a friend, and a session start renews houses that the game and the program see apart.
    rig.host.on_reload = [this] { reload(); };
    rig.host.on_start = [this](SessionStartKind) { reload(); };
    QObject::connect(&account.log(), &ActivityLog::line_logged, [this](const QString& line) {
      if (line.contains(QStringLiteral("发送一列火车["))) ++sent_lines_;
    });
    rig.host.current.collect_city_home = false;
    rig.host.current.collect_animal_park = false;
  }

  void take_trains_and_houses() {
    const PlayerData& data = account.player().data;
    rig.trains.trains = build_train_list(data.local_trains, data.route_trains, account.definitions().car_defs);
    rig.houses.clear();
    const auto& industries = account.definitions().industry_node_defs;
    for (const Building& building : data.buildings) {
      if (listed_as_house(building)) {
        rig.houses.push_back(house_record(building, industries, industry_index(industries, building.pid)));
      }
    }
    rig.draw_trains();
  }

  void reload() {
    ASSERT_EQ(load_player_data(game, account.definitions().levels, account.player()), LoadOutcome::Loaded);
    take_trains_and_houses();
  }

  void play(int seconds) { static_cast<ManualClock&>(engine.clock()).advance_ms(int64_t{seconds} * 1000); }

  std::size_t dispatch_requests() {
    return requests("/traindb/TrainDispatch").size() + requests("/traindb/LocTrainDispatch").size();
  }

  // Log lines of successful dispatches; counted as logged, since the log keeps only the newest.
  int sent_lines() {
    QCoreApplication::processEvents();
    return sent_lines_;
  }

  std::size_t keep_alives() {
    std::size_t count = 0;
    for (const sim::Request& request : requests("/traindb/MyDataList")) {
      if (request.body.find(R"("fbname":"")") != std::string::npos) ++count;
    }
    return count;
  }

  // Five minutes of safe-mode play despite the armed faults: trains keep going and no refusal
  // escalates to a session start or restart.
  void five_minutes_of_safe_mode_play_go_on() {
    rig.host.current.passenger_interval_text = "0";
    rig.hangup.cycle().toggle_hangup();
    rig.hangup.ping().start_ping();
    play(5 * 60);
    EXPECT_GT(session.sent_count, 20);
    EXPECT_EQ(rig.host.count("partial start"), 0);
    EXPECT_EQ(rig.host.count("restart"), 0);
    EXPECT_TRUE(rig.hangup.cycle().running());
  }

  testing_support::HangupRig rig{account};
  int sent_lines_ = 0;
};

TEST_F(HangupSimulatorTest, HoursOfFastPlaySendTrainsAgainAndAgain) {
  rig.host.current.safe_mode = false;
  rig.host.current.send_interval_text = "0";
  rig.hangup.cycle().toggle_hangup();
  rig.hangup.ping().start_ping();
  const std::size_t trains = rig.trains.trains.size();

  play(3 * 3600);
  const int32_t sent = session.sent_count;
  EXPECT_GT(sent, static_cast<int32_t>(2 * trains));
  EXPECT_EQ(dispatch_requests(), static_cast<std::size_t>(sent));  // the game took every one
  EXPECT_EQ(sent_lines(), sent);
  EXPECT_GT(rig.state.exp_total(), 0);
  EXPECT_GT(rig.state.coins_total(), 0);
  EXPECT_EQ(keep_alives(), 17u);  // running times 600 … 10200
  EXPECT_GT(rig.host.count("reload"), 0);
  EXPECT_TRUE(rig.hangup.cycle().running());
  EXPECT_EQ(rig.activity(), "正在挂机。");
}

TEST_F(HangupSimulatorTest, SafeModePlayLoadsThroughTheGameAndSends) {
  // No pause between houses: a pause would move the program's clock past the game's inside a
  // cycle, and the game would find trains not yet home.
  rig.host.current.passenger_interval_text = "0";
  rig.hangup.cycle().toggle_hangup();
  rig.hangup.ping().start_ping();

  play(5 * 60);
  const int32_t sent = session.sent_count;
  EXPECT_GT(sent, 20);
  EXPECT_EQ(dispatch_requests(), static_cast<std::size_t>(sent));
  EXPECT_FALSE(requests("/traindb/PlatformUpdate").empty());
  EXPECT_EQ(rig.host.count("partial start"), 0);  // no update was refused three times in a row
  EXPECT_EQ(rig.host.count("restart"), 0);
}

TEST_F(HangupSimulatorTest, SpoiledRepliesToRequestsTheGameCarriedOutCostACycleNotARestart) {
  // Each of these the game carries out before its reply is spoiled, so the program's platform
  // no longer matches the game's.
  for (const char* path : {"TrainDispatch", "/traindb/getCargoMap", "/traindb/PlatformUpdate"})
    simulator.faults().add(*sim::make_fault_rule(path, "malformed", 2));
  five_minutes_of_safe_mode_play_go_on();
  // What the spoiled replies leave behind, and nothing else: a train the program still thinks is
  // home, and a platform copy that still holds the passengers that train took.
  testing_support::expect_refusals_among(simulator, {"train is not home", "waiting passengers cannot change"});
}

TEST_F(HangupSimulatorTest, UpdatesABusyServerDidNotCarryOutCostACycleNotARestart) {
  // Neither is the game's refusal of the offer, so the game does not count the passenger as
  // refused: offered again beside the next one, it makes one newcomer too many. A harvest report
  // the game never saw leaves the copy's points ahead of the game's.
  for (const char* kind : {"error-res", "too-many"})
    simulator.faults().add(*sim::make_fault_rule("/traindb/PlatformUpdate", kind, 1));
  for (const char* kind : {"error-res", "close"})
    simulator.faults().add(*sim::make_fault_rule("/traindb/IndustriesUpdate", kind, 1));
  five_minutes_of_safe_mode_play_go_on();
  // What the game never saw leaves behind, and nothing else: points reported for a passenger it
  // did not take, and one newcomer too many beside a passenger offered again.
  testing_support::expect_refusals_among(simulator, {"harvest points follow passengers offered",
                                                     "one newcomer per offer, besides the ones refused before",
                                                     "bad harvest points"});
}

TEST_F(HangupSimulatorTest, RepliesThatCannotBeReadAreAskedForAgainOnlyAfterAPause) {
  // No harvest or card reply can be read (a reply over the size limit fails its exchange just
  // as a closed connection does): the loading waits before it asks again, so five minutes make a
  // few dozen such requests, not a busy loop of thousands.
  for (const char* path : {"/traindb/IndustriesUpdate", "/traindb/getCargoMap"})
    simulator.faults().add(*sim::make_fault_rule(path, "close", -1));
  rig.host.current.collect_city_home = true;
  rig.host.current.collect_animal_park = true;
  rig.host.current.passenger_interval_text = "0";
  rig.hangup.cycle().toggle_hangup();
  rig.hangup.ping().start_ping();
  play(5 * 60);
  const std::size_t broken = requests("/traindb/IndustriesUpdate").size() + requests("/traindb/getCargoMap").size();
  EXPECT_GT(broken, 0u);
  EXPECT_LE(broken, 300u);  // without the pause: about 1,400
  EXPECT_GT(session.sent_count, 0);
  EXPECT_EQ(rig.host.count("partial start"), 0);
  EXPECT_EQ(rig.host.count("restart"), 0);
  // The game saw no report, so its houses never move on: passengers of two houses in one loading
  // are more than any of them has ready.
  testing_support::expect_refusals_among(simulator, {"no house of yours had these passengers ready"});
}

TEST_F(HangupSimulatorTest, ResyncsTakeTheGamesTimesSoTheKeepAliveAndRouteTrainsStillGo) {
  // Every resync reads the player data, and the game remembers only its latest few times: a
  // program that kept the times of its last full load would send ones the game forgot.
  std::vector<HouseRecord> givers;
  for (const HouseRecord& house : rig.houses)
    if (!house.cargo_ids.empty()) givers.push_back(house);
  ASSERT_FALSE(givers.empty());
  const int64_t first_sync = account.player().data.sync;
  for (std::size_t i = 0; i < 10; ++i) {
    play(1);
    account.player().data.sec += 5;  // one passenger refused for its signal, then a resync
    HouseRecord house = givers[i % givers.size()];
    house.capacity = 1;
    house.harvest_time -= 3600;  // one passenger ready by the program's count
    PassengerLoader loader{game, account.player(), rig.collections, account.events(), 5};
    loader.load_passengers(house, LoadingSwitches{});
    testing_support::expect_only_refusal(simulator, "/traindb/PlatformUpdate", "bad signal");
  }
  EXPECT_EQ(requests("/traindb/MyDataList").size(), 10u);
  EXPECT_GE(account.player().data.sync, first_sync + 10);
  rig.ping.keep_alive();
  EXPECT_TRUE(simulator.refusals().take().empty());

  reload();  // the houses' harvest times as the reports above left them
  rig.host.current.passenger_interval_text = "0";
  rig.hangup.cycle().toggle_hangup();
  play(120);
  EXPECT_GT(requests("/traindb/TrainDispatch").size(), 0u);
  EXPECT_GT(session.sent_count, 0);
  testing_support::expect_refusals_among(simulator, {});
}

TEST_F(HangupSimulatorTest, AHouseUpgradedAwayBehindTheProgramsBackCostsOneRefusedOffer) {
  // The upgrade's reply, or the reading after it, was lost: the list still names the old building.
  auto stale = std::find_if(rig.houses.begin(), rig.houses.end(),
                            [](const HouseRecord& house) { return !house.cargo_ids.empty(); });
  ASSERT_NE(stale, rig.houses.end());
  stale->building_id = 999999;
  stale->harvest_time -= 3600;
  rig.host.current.passenger_interval_text = "0";
  rig.hangup.cycle().toggle_hangup();
  play(180);
  EXPECT_GT(session.sent_count, 0);
  for (const HouseRecord& house : rig.houses) EXPECT_NE(house.building_id, 999999);
  EXPECT_EQ(rig.host.count("partial start"), 0);
  EXPECT_EQ(rig.host.count("restart"), 0);
  // Its passengers are refused once, and the list is read again.
  testing_support::expect_only_refusal(simulator, "/traindb/PlatformUpdate",
                                       "no house of yours had these passengers ready");
}

}  // namespace
}  // namespace railmate
