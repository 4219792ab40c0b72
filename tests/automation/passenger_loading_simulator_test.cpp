// Passengers loaded onto the platform of the strict simulated game, which checks every signal
// over the bytes sent and every change of the platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "automation/passenger_loading.h"
#include "automation/platform_entries.h"
#include "automation/request_signal.h"
#include "core/activity_log.h"
#include "core/text.h"
#include "game/collections_loader.h"
#include "game/houses.h"
#include "game/player_data_loader.h"
#include "claimed_refusals.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class PassengerLoadingSimulatorTest : public testing_support::StartedSimulator {
 protected:
  void SetUp() override {
    StartedSimulator::SetUp();
    const auto& industries = account.definitions().industry_node_defs;
    for (const Building& building : account.player().data.buildings) {
      if (listed_as_house(building)) {
        houses.push_back(house_record(building, industries, industry_index(industries, building.pid)));
      }
    }
    ASSERT_FALSE(houses.empty());
    // Long enough ago that the house's capacity limits the load.
    houses[0].harvest_time = static_cast<int32_t>(server_now() - 100'000);
    simulator.main_server().recorder().clear();
  }

  int64_t server_now() { return unix_now(engine.clock()) + account.player().clock_offset; }
  PlayerData& data() { return account.player().data; }

  // The platform as the game keeps it.
  std::vector<int32_t> game_platform() {
    PlayerState reread;
    EXPECT_EQ(load_player_data(game, account.definitions().levels, reread), LoadOutcome::Loaded);
    return reread.data.platform_codes;
  }

  // Each recorded PlatformUpdate carries the signal over its own pl bytes and the sec given.
  void expect_signed_from(int32_t first_sec) {
    const auto sent = requests("/traindb/PlatformUpdate");
    for (std::size_t i = 0; i < sent.size(); ++i) {
      const std::string pl = text_between(sent[i].body, "{\"pl\":", ",\"signal\"");
      EXPECT_EQ(text_between(sent[i].body, "\"signal\":\"", "\""),
                request_signal(engine.config(), pl, first_sec + static_cast<int32_t>(i)))
          << sent[i].body;
    }
  }

  std::vector<HouseRecord> houses;
  CollectionsState collections;
  PassengerLoader loader{game, account.player(), collections, account.events(), 7};
};

TEST_F(PassengerLoadingSimulatorTest, EachPassengerIsOneSignedUpdateAndOneHarvestPointUpdate) {
  const int32_t sec = data().sec;
  const int32_t points = houses[0].harvest_points;
  ASSERT_GT(houses[0].capacity, 1);
  ASSERT_LE(houses[0].capacity, 40);
  ASSERT_TRUE(loader.load_passengers(houses[0], LoadingSwitches{}));

  const auto updates = requests("/traindb/PlatformUpdate");
  ASSERT_EQ(updates.size(), static_cast<std::size_t>(houses[0].capacity));
  const std::string first_entry = std::to_string(data().platform_codes[0]) + "|0";
  EXPECT_EQ(updates[0].body, "{\"pl\":[\"" + first_entry + "\"],\"signal\":\"" +
                                 request_signal(engine.config(), "[\"" + first_entry + "\"]", sec) + "\",\"tok\":\"" +
                                 data().tok + "\",\"openkey\":\"" + session.openkey + "\",\"fbtok\":\"" +
                                 session.fbtok + "\",\"openid\":\"" + session.openid + "\"}");
  expect_signed_from(sec);
  EXPECT_EQ(data().sec, sec + houses[0].capacity);
  EXPECT_EQ(loader.load_error_count(), 0);
  EXPECT_EQ(data().platform_codes, game_platform());
  EXPECT_EQ(data().platform_marks, std::vector<std::string>(houses[0].capacity, "0"));

  const auto harvests = requests("/traindb/IndustriesUpdate");
  ASSERT_EQ(harvests.size(), updates.size());
  const int32_t last_points = points > 0 ? points + houses[0].capacity : 0;
  EXPECT_EQ(houses[0].harvest_points, last_points);
  EXPECT_NE(harvests.back().body.find("\"ins\":{\"" + std::to_string(houses[0].building_id) +
                                      "\":{\"str\":" + std::to_string(last_points) + "}}"),
            std::string::npos)
      << harvests.back().body;
}

TEST_F(PassengerLoadingSimulatorTest, ARefusedPassengerIsOfferedAgainAndCountedOnceTaken) {
  const int32_t true_sec = data().sec;
  data().sec = true_sec + 5;  // the game refuses the first signal, the resync mends it
  houses[0].capacity = 3;
  ASSERT_TRUE(loader.load_passengers(houses[0], LoadingSwitches{}));

  EXPECT_EQ(requests("/traindb/MyDataList").size(), 1u);
  const auto updates = requests("/traindb/PlatformUpdate");
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(data().sec, true_sec + 2);
  EXPECT_EQ(loader.load_error_count(), 0);
  // The refused passenger went with the next offer, so the platform holds all three.
  EXPECT_EQ(data().platform_codes.size(), 3u);
  EXPECT_EQ(data().platform_codes, game_platform());
  const auto refused = simulator.refusals().take();
  ASSERT_EQ(refused.size(), 1u);  // the signal it spoilt on purpose, and nothing else
  EXPECT_EQ(refused[0].res, 2);
}

TEST_F(PassengerLoadingSimulatorTest, APlatformFullerThanTheCopyTakesOneHarvestReportPerPassengerOffered) {
  // The game's platform fills up to within fewer passengers than a house has ready; the copy
  // has lost them (replies the game carried out but that were spoiled).
  const std::size_t capacity = static_cast<std::size_t>(platform_capacity(data()));
  const std::size_t room = 5;
  HouseRecord one_by_one = houses[0];
  one_by_one.capacity = 1;
  while (data().platform_codes.size() < capacity - room)
    ASSERT_TRUE(loader.load_passengers(one_by_one, LoadingSwitches{}));
  HouseRecord last = houses[1];
  last.harvest_time -= 3600;  // more ready than the room, by the program's count and the game's
  ASSERT_GT(last.capacity, static_cast<int32_t>(room) + 1);
  data().platform_codes.clear();
  data().platform_marks.clear();
  simulator.main_server().recorder().clear();

  ASSERT_TRUE(loader.load_passengers(last, LoadingSwitches{}));
  // The first offer is refused and shows the game's platform; then one offer per place left.
  const auto offers = requests("/traindb/PlatformUpdate");
  EXPECT_EQ(offers.size(), 1 + room);
  EXPECT_EQ(data().platform_codes.size(), capacity);
  EXPECT_EQ(requests("/traindb/IndustriesUpdate").size(), offers.size());
  testing_support::expect_only_refusal(simulator, "/traindb/PlatformUpdate", "passengers leave only by train");
}

TEST_F(PassengerLoadingSimulatorTest, AnOverfullPlatformSendsNothing) {
  data().platform_codes.assign(41, 3);
  data().platform_marks.assign(41, "0");
  EXPECT_FALSE(loader.load_passengers(houses[0], LoadingSwitches{}));
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/traindb/PlatformUpdate").empty());
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/traindb/IndustriesUpdate").empty());
}

TEST_F(PassengerLoadingSimulatorTest, CardsAreGatheredForWantedPassengersAndTheMarkIsSent) {
  ASSERT_EQ(load_collections(game, false, {}, account.player(), collections), LoadOutcome::Loaded);
  ASSERT_GT(data().resumePowerTime, 0);
  // Every kind a house gives is wanted; the platform takes three passengers.
  for (int32_t code : houses[0].cargo_ids) collections.wanted_codes += "," + std::to_string(code) + ",";
  houses[0].capacity = 3;
  data().powerTime = server_now() - 10 * int64_t{data().resumePowerTime};
  const int32_t sec = data().sec;
  const std::size_t power_reads = requests("/traindb/hasCollect").size();
  ASSERT_TRUE(loader.load_passengers(houses[0], LoadingSwitches{false, true}));

  const auto cards = requests("/traindb/getCargoMap");
  ASSERT_FALSE(cards.empty());
  int gathered = 0;
  for (const std::string& line : account.log().lines())
    gathered += line.find(" 成功收集一个图谱 - [") != std::string::npos;
  EXPECT_GT(gathered, 0);
  // Three loads, and per card one getCargoMap and one update with the mark.
  EXPECT_EQ(requests("/traindb/PlatformUpdate").size(), 3u + gathered);
  EXPECT_EQ(data().sec, sec + 3 + 2 * gathered);
  EXPECT_EQ(std::count(data().platform_marks.begin(), data().platform_marks.end(), "1"), gathered);
  EXPECT_EQ(data().platform_codes, game_platform());
  EXPECT_EQ(requests("/traindb/hasCollect").size(), power_reads + 1);  // the power refreshed afterwards
}

}  // namespace
}  // namespace railmate
