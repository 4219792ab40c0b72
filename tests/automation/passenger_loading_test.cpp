// Passenger loading against scripted game replies: how many passengers a house gives, the
// escalation of refused updates, the collecting power, and the pure helpers.
#include <gtest/gtest.h>

#include <algorithm>

#include "automation/passenger_loading.h"
#include "automation/request_signal.h"
#include "core/text.h"
#include "game/collections_loader.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

// Loads passengers from one house onto a local platform and checks each request against scripted
// replies. The loader sends one signed platform update per passenger, then the harvest updates,
// then asks for cards if that switch is on; queued replies must follow this order. The signature
// depends on sec, which moves on with each accepted signed request, so the tests track it closely.
// Platform, marks, sec and collecting power live in the account's player data, which a test resets
// between cases. The card texts and the fast fill are tested without a game.
class PassengerLoadingTest : public testing_support::LoopbackGameFixture {
 protected:
  PassengerLoadingTest() {
    data().sl = "2";  // room for 16
    data().tok = "T";
    data().sec = 40;
    house.building_id = 501;
    house.capacity = 10;
    house.harvest_points = 4;
    // With a single kind every draw gives 3, so the platform entries can be written out in advance
    // as "3|0".
    house.cargo_ids = {3};
  }

  PlayerData& data() { return account.player().data; }
  int32_t now() { return static_cast<int32_t>(unix_now(clock)); }
  std::vector<sim::Request> updates() { return requests("/traindb/PlatformUpdate"); }
  // Cuts out the raw text of the list, because the signature is computed over those exact bytes.
  std::string pl_of(const sim::Request& request) { return text_between(request.body, "{\"pl\":", ",\"signal\""); }
  std::string signal_of(const sim::Request& request) { return text_between(request.body, "\"signal\":\"", "\""); }

  HouseRecord house;
  CollectionsState collections;
  PassengerLoader loader{game, account.player(), collections, account.events(), 11};
};

// The number loaded is the smallest of the passengers ready, the free room and the house's
// capacity. With 13 on the platform, 5 are ready but 16 - 13 = 3 fit. Loading nobody, whether for
// want of passengers or of room, still counts as success.
TEST_F(PassengerLoadingTest, ReadyPassengersAreLimitedByRoomAndCapacity) {
  struct Case {
    const char* what;
    int32_t seconds_ago;
    float seconds_per_passenger;
    int32_t on_platform;
    int32_t capacity;
    std::size_t loaded;
  };
  // clang-format off
  const Case cases[] = {
      {"600 s at 120 s each", 600, 120, 0, 10, 5},
      {"room for 3", 600, 120, 13, 10, 3},
      {"house capacity 2", 600, 120, 0, 2, 2},
      {"every second one passenger at rate 0", 7, 0, 0, 10, 7},
      {"harvested in the future", -50, 120, 0, 10, 0},
      {"platform exactly full", 600, 120, 16, 10, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    server.recorder().clear();
    // Codes and marks run in parallel, and entry i is sent as "code|mark", so both lists must keep
    // the same length.
    data().platform_codes.assign(c.on_platform, 3);
    data().platform_marks.assign(c.on_platform, "0");
    house.harvest_time = now() - c.seconds_ago;
    // The field takes seconds per passenger here: 600 s at 120 gives 5 passengers.
    house.production_per_hour = c.seconds_per_passenger;
    house.capacity = c.capacity;
    EXPECT_TRUE(loader.load_passengers(house, LoadingSwitches{})) << c.what;
    EXPECT_EQ(updates().size(), c.loaded) << c.what;
    EXPECT_EQ(requests("/traindb/IndustriesUpdate").size(), c.loaded) << c.what;
    EXPECT_EQ(data().platform_codes.size(), c.on_platform + c.loaded) << c.what;
  }
}

// Half the draws come from the favoured kinds and half from all twenty. One wanted kind is
// expected at 0.5 + 0.5 / 20 = 0.525. Twelve favoured kinds are expected at 0.5 + 0.5 * 12 / 20 =
// 0.8. Over 160 draws the first share has a standard deviation of about 0.04, so the bounds leave
// room for chance.
TEST_F(PassengerLoadingTest, OptimisingDrawsHalfThePassengersAmongTheWantedOrTheLastTwelveKinds) {
  struct Case {
    const char* what;
    std::string wanted_codes;
    std::vector<int32_t> favoured;  // expected in about half the draws plus their share of the rest
    double low, high;
  };
  const Case cases[] = {
      {"one wanted kind of twenty", ",3,", {3}, 0.4, 0.65},  // 1/2 + 1/2 · 1/20
      {"none wanted: the last twelve", ",99,", {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.7, 0.9},
  };
  house.cargo_ids.clear();
  for (int32_t code = 1; code <= 20; ++code) house.cargo_ids.push_back(code);
  house.capacity = 16;
  house.production_per_hour = 0;
  for (const Case& c : cases) {
    collections.wanted_codes = c.wanted_codes;
    int favoured = 0, drawn = 0;
    for (int load = 0; load < 10; ++load) {
      // Each load adds 16 passengers and fills the platform, so it must be emptied first or the
      // next load would draw nobody.
      data().platform_codes.clear();
      data().platform_marks.clear();
      house.harvest_time = now() - 100;
      ASSERT_TRUE(loader.load_passengers(house, LoadingSwitches{true, false}));
      for (int32_t code : data().platform_codes) {
        ++drawn;
        favoured += std::find(c.favoured.begin(), c.favoured.end(), code) != c.favoured.end();
      }
    }
    ASSERT_EQ(drawn, 160) << c.what;
    EXPECT_GT(favoured / 160.0, c.low) << c.what;
    EXPECT_LT(favoured / 160.0, c.high) << c.what;
  }
}

TEST_F(PassengerLoadingTest, AHouseWithoutCargoIdsGivesNobody) {
  house.cargo_ids.clear();
  house.harvest_time = now() - 600;
  // Optimising is on, so both the favoured draw and the plain one would have to pick from an empty
  // list.
  EXPECT_TRUE(loader.load_passengers(house, LoadingSwitches{true, false}));
  EXPECT_TRUE(updates().empty());
  EXPECT_TRUE(requests("/traindb/IndustriesUpdate").empty());
  EXPECT_TRUE(data().platform_codes.empty());
}

TEST_F(PassengerLoadingTest, RefusedUpdatesResynchroniseSecThenEscalate) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;  // PlatformUpdate and MyDataList, in the order they are asked
    std::vector<int32_t> signed_with;  // sec of each PlatformUpdate
    int32_t errors_after;
    std::vector<int32_t> escalations;
  };
  const std::string refused = R"({"res":7})";
  const Case cases[] = {
      {"three refusals",
       {refused, R"({"res":0,"sec":50})", refused, R"({"res":0,"sec":60})", refused},
       {40, 50, 60},
       3,
       {3}},
      {"an accepted update in between",
       {refused, R"({"res":0,"sec":50})", R"({"res":0})", refused, R"({"res":0,"sec":70})"},
       {40, 50, 51},
       1,
       {}},
  };
  // Each refusal is followed by a re-read whose sec signs the next update. In the second case sec
  // goes 40, refused, 50, accepted, 51, refused; the accepted update sets the error count back to
  // 0, so it ends at 1 and nothing escalates.
  for (const Case& c : cases) {
    // The error count lives in the loader, so each case needs its own to start from 0.
    PassengerLoader fresh{game, account.player(), collections, account.events(), 3};
    std::vector<int32_t> escalations;
    fresh.on_repeated_rejection = [&](int32_t count) { escalations.push_back(count); };
    server.recorder().clear();
    data().sec = 40;
    data().platform_codes.clear();
    data().platform_marks.clear();
    house.capacity = 3;
    house.production_per_hour = 0;
    house.harvest_time = now() - 100;
    for (const std::string& reply : c.replies) queue_game_reply(reply);
    // Loading reports success even when the last update was refused.
    EXPECT_TRUE(fresh.load_passengers(house, LoadingSwitches{})) << c.what;

    const auto sent = updates();
    ASSERT_EQ(sent.size(), c.signed_with.size()) << c.what;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(signal_of(sent[i]), request_signal(engine.config(), pl_of(sent[i]), c.signed_with[i])) << c.what << i;
    }
    // A refused passenger stays in the offer: the last one carries all three.
    EXPECT_EQ(pl_of(sent.back()), R"(["3|0","3|0","3|0"])") << c.what;
    EXPECT_EQ(fresh.load_error_count(), c.errors_after) << c.what;
    EXPECT_EQ(escalations, c.escalations) << c.what;
  }
}

TEST_F(PassengerLoadingTest, AnUpdateRefusedForAStaleCopyTakesTheGamesPlatformAndTheNextOneGoesThrough) {
  // A dispatch the game carried out but whose reply was spoiled: the copy still holds its load.
  data().platform_codes = {3, 3};
  data().platform_marks = {"0", "0"};
  house.capacity = 2;
  house.production_per_hour = 0;
  house.harvest_time = now() - 100;
  queue_game_reply(R"({"res":7})");
  // The re-read brings the game's platform as well as sec. The local copy {3, 3} is replaced by
  // 81, and the passenger just refused is put back on top before the second is added.
  queue_game_reply(R"({"res":0,"cr":{"mr":{"pl":["81|1"],"sl":"2"}},"sec":50})");
  queue_game_reply(R"({"res":0})");
  ASSERT_TRUE(loader.load_passengers(house, LoadingSwitches{}));

  const auto sent = updates();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(pl_of(sent[1]), R"(["81|1","3|0","3|0"])");  // the game's platform, then both new passengers
  EXPECT_EQ(signal_of(sent[1]), request_signal(engine.config(), pl_of(sent[1]), 50));
  EXPECT_EQ(data().platform_codes, (std::vector<int32_t>{81, 3, 3}));
  EXPECT_EQ(data().platform_marks, (std::vector<std::string>{"1", "0", "0"}));
  EXPECT_EQ(loader.load_error_count(), 0);
}

TEST_F(PassengerLoadingTest, ABrokenHarvestOrCardReplyEndsTheLoadingAfterAPause) {
  // Valid JSON, but nested 100,000 levels deep, to test that such a reply is handled as a broken
  // one.
  const std::string deep = R"({"res":0,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  struct Case {
    const char* what;
    std::vector<std::string> replies;
    bool cards;
    const char* path;  // asked once, not once per passenger or card
  };
  const Case cases[] = {
      {"harvest reply empty (too large to take)", {R"({"res":0})", R"({"res":0})", ""}, false,
       "/traindb/IndustriesUpdate"},
      {"harvest reply cut short", {R"({"res":0})", R"({"res":0})", R"({"re)"}, false, "/traindb/IndustriesUpdate"},
      {"card reply nested too deep", {R"({"res":0})", R"({"res":0})", R"({"res":0})", R"({"res":0})", deep}, true,
       "/traindb/getCargoMap"},
  };
  for (const Case& c : cases) {
    server.recorder().clear();
    data().platform_codes = {85, 87};
    data().platform_marks = {"0", "0"};
    collections.wanted_codes = ",85,,87,";
    // 6000 s at 60 s per point gives a power of 100, so power does not hold back the card case.
    data().resumePowerTime = 60;
    data().powerTime = now() - 6000;
    house.capacity = 2;
    house.production_per_hour = 0;
    house.harvest_time = now() - 100;
    // With two passengers the first two replies answer the platform updates and the next two the
    // harvest updates. The third reply therefore hits the first harvest update, and the fifth the
    // first card.
    for (const std::string& reply : c.replies) queue_game_reply(reply);
    const int64_t start = clock.now_ms();
    EXPECT_FALSE(loader.load_passengers(house, LoadingSwitches{false, c.cards})) << c.what;
    EXPECT_EQ(requests(c.path).size(), 1u) << c.what;
    EXPECT_GE(clock.now_ms() - start, 5'000) << c.what;
  }
}

TEST_F(PassengerLoadingTest, PowerTwoSkipsATierThreeCardAndGathersATierOne) {
  house.cargo_ids.clear();           // nothing to load: only the cards of the waiting passengers
  data().platform_codes = {86, 85};  // 鹦鹉 (tier 3), 熊猫 (tier 1)
  data().platform_marks = {"0", "0"};
  collections.wanted_codes = ",86,,85,";
  data().resumePowerTime = 60;
  // 150 s at 60 s per point is 2 whole points: too few for the card costing 3, enough for the one
  // costing 1. Being unable to afford the first card must not end the search.
  data().powerTime = now() - 150;  // power 2
  queue_game_reply(R"({"res":0,"cargoID":85,"exp":40})");
  ASSERT_TRUE(loader.load_passengers(house, LoadingSwitches{false, true}));

  const auto cards = requests("/traindb/getCargoMap");
  ASSERT_EQ(cards.size(), 1u);
  // The card's signature covers only the cargoID object, not the whole body. The card request uses
  // sec 40 and the update that sends the mark uses 41, which leaves 42.
  EXPECT_EQ(cards[0].body, R"({"fbtok":"a|b|c","openkey":"KEY0","signal":")" +
                               request_signal(engine.config(), R"({"cargoID":85})", 40) +
                               R"(","openid":"OID","cargoID":85,"tok":"T"})");
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(pl_of(updates()[0]), R"(["86|0","85|1"])");
  EXPECT_EQ(signal_of(updates()[0]), request_signal(engine.config(), R"(["86|0","85|1"])", 41));
  EXPECT_EQ(data().sec, 42);
  EXPECT_EQ(data().platform_marks, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(log_lines().back(), "成功收集一个图谱 - [动物乐园] - [熊猫] - EXP +40");
  EXPECT_EQ(requests("/traindb/hasCollect").size(), 1u);
}

// Power is whole points, so 59 s of 60 gives none, and 0 seconds per point also counts as none. In
// the last case the local count says 100 but the game disagrees. Its refusal ends the search after
// one of two wanted cards and, unlike a broken reply, still returns success.
TEST_F(PassengerLoadingTest, NoCardIsTriedWithoutPowerOrWhenItIsUsedUp) {
  struct Case {
    const char* what;
    int32_t resume_power_time;
    int32_t seconds_since_power_time;
    std::vector<std::string> replies;
    std::size_t cards_asked;
  };
  const Case cases[] = {
      {"no seconds per point", 0, 10'000, {}, 0},
      {"no power yet", 60, 59, {}, 0},
      {"the game says the power is used up", 60, 6000, {R"({"res":5,"msg":"您的幸福指数不足"})"}, 1},
  };
  for (const Case& c : cases) {
    server.recorder().clear();
    house.cargo_ids.clear();
    data().platform_codes = {85, 87};
    data().platform_marks = {"0", "0"};
    collections.wanted_codes = ",85,,87,";
    data().resumePowerTime = c.resume_power_time;
    data().powerTime = now() - c.seconds_since_power_time;
    for (const std::string& reply : c.replies) queue_game_reply(reply);
    EXPECT_TRUE(loader.load_passengers(house, LoadingSwitches{false, true})) << c.what;
    EXPECT_EQ(requests("/traindb/getCargoMap").size(), c.cards_asked) << c.what;
    EXPECT_TRUE(updates().empty()) << c.what;
  }
}

TEST(PassengerCardsTest, CostAndTextOfACard) {
  struct Case {
    int32_t code;
    int32_t cost;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {85, 1, "[动物乐园] - [熊猫]"},
      {35, 3, "[城市之家] - [驯兽师]"},
      {97, 2, "[中国风] - [拉面老板]"},
      {109, 0, "[动画总动员] - [神笔马良]"},  // not checked against the power
      {2, 0, "[游戏图谱] - [未知]"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<CollectionKind> progress;
    std::string wanted;
    // A cost of 0 is given both for a card the power does not limit and for a code of no known
    // kind.
    EXPECT_EQ(passenger_cost(c.code), c.cost) << c.code;
    EXPECT_EQ(card_text(c.code, progress, wanted), c.text) << c.code;
  }
}

TEST(PassengerCardsTest, ACardThatCompletesItsKindEndsItsWish) {
  // The two numbers are the cards held and the cards needed. Card 4 brings the first kind to 29 of
  // 30 and changes no wish. Card 3 completes it, and all the kind's codes leave the wanted text,
  // including 4, while 85 stays.
  std::vector<CollectionKind> progress{{",3,,4,", 28, 30}, {",85,", 3, 30}};
  std::string wanted = ",3,,4,,85,";
  card_text(4, progress, wanted);
  EXPECT_EQ(progress[0].count, 29);
  EXPECT_EQ(wanted, ",3,,4,,85,");
  card_text(3, progress, wanted);
  EXPECT_EQ(progress[0].count, 30);
  EXPECT_EQ(wanted, ",85,");
}

TEST(FillPlatformFastTest, FillsUpToTheCapacityFromHousesThatGivePassengers) {
  std::mt19937 random(5);
  HouseRecord giver;
  giver.cargo_ids = {3, 4};
  HouseRecord unknown_kind;  // no cargo ids
  PlayerData player;
  player.platform_codes = {85};
  player.platform_marks = {"1"};

  // One passenger already fills a capacity of 1. The next call has room for five but no houses,
  // and must return without adding anyone.
  fill_platform_fast(1, {giver, unknown_kind}, player, random);
  EXPECT_EQ(player.platform_codes.size(), 1u);
  fill_platform_fast(6, {}, player, random);
  EXPECT_EQ(player.platform_codes.size(), 1u);
  // The house without cargo ids comes first and must be passed over. Five passengers are added to
  // reach 6, each with mark "0", and the one already waiting keeps its mark "1".
  fill_platform_fast(6, {unknown_kind, giver}, player, random);
  ASSERT_EQ(player.platform_codes.size(), 6u);
  EXPECT_EQ(player.platform_marks, (std::vector<std::string>{"1", "0", "0", "0", "0", "0"}));
  for (std::size_t i = 1; i < 6; ++i) EXPECT_TRUE(player.platform_codes[i] == 3 || player.platform_codes[i] == 4);
}

}  // namespace
}  // namespace railmate
