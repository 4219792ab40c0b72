// The game's rules on what a client may claim: each rule's table holds the request the program
// really sends (accepted) and the audit's planted violations (refused with their res, and
// recorded).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/catalog.h"
#include "game_fixture.h"

namespace simtest {
namespace {

// One of the player's houses as it was at the load; hc and pos are not updated when a test reports
// points or moves the house.
struct House {
  std::string id;
  int own_code = 0;  // a passenger kind this house makes and no kind every house makes
  int64_t hc = 0;
  std::string pos;
};

// Plays the client's side of the platform: platform_ and sec_ move on when the server accepts an
// offer, so the next offer builds on what the server holds. Each check empties the refusal record,
// which lets the next one count from zero.
class GameRules : public GameFixture {
 protected:
  // Splits the player's buildings into houses and the station, then copies the platform as the
  // starting point for later offers.
  void start_world(sim::WorldOptions options = demo()) {
    start(options);
    for (const auto& value : data_.at("its").as_array()) {
      const auto& item = value.as_object();
      auto index = sim::industry_index(static_cast<int>(number(item.at("pid"))));
      std::string pos(item.at("pos").as_string());
      // A building without an entry among the industries, or one at "0,0", is taken for the
      // station and kept out of houses_.
      if (!index || pos == "0,0") {
        station_id_ = std::string(item.at("id").as_string());
        continue;
      }
      auto universal = sim::universal_cargo();
      House house{std::string(item.at("id").as_string()), 0, number(item.at("hc")), pos};
      // Keeps the last kind of the house that is not universal; own_code stays 0 when the house
      // makes universal kinds alone.
      for (int code : sim::industry_levels()[*index].cargo)
        if (std::find(universal.begin(), universal.end(), code) == universal.end()) house.own_code = code;
      houses_.push_back(house);
    }
    platform_ = data_.at("cr").at("mr").at("pl").as_array();
  }

  // Static because start_world uses it as a default argument, where no object is available.
  static sim::WorldOptions demo() {
    sim::WorldOptions options;
    options.demo = true;
    return options;
  }

  // The platform as the game holds it, with `added` entries appended, as the array text.
  std::string platform_with(const std::vector<std::string>& added) const {
    // A length above 1 means something already follows the bracket, so a comma is due: a platform
    // of "85|0" with "3|0" added gives ["85|0","3|0"]. Held entries are serialised with their
    // quotes, while added ones get theirs here.
    std::string text = "[";
    for (const auto& entry : platform_) text += (text.size() > 1 ? "," : "") + boost::json::serialize(entry);
    for (const auto& entry : added) text += (text.size() > 1 ? ",\"" : "\"") + entry + "\"";
    return text + "]";
  }

  // A PlatformUpdate as the loading sends it; an accepted one moves sec and the platform on.
  std::string offer(const std::vector<std::string>& added) {
    std::string reply = platform_update(platform_with(added), sec_);
    // The exact text is compared. After any other reply sec_ and platform_ stay put, so the next
    // offer is signed with the same sec and starts from the same platform.
    if (reply == "{\"res\":0}") {
      ++sec_;
      for (const auto& entry : added) platform_.push_back(boost::json::string(entry));
    }
    return reply;
  }

  // `str` goes in bare, as a number; a quoted number is refused for its form.
  std::string report(const std::string& building, const std::string& str) {
    return post("IndustriesUpdate", "{" + who({"fbtok", "openkey", "openid", "tok"}) + ",\"ins\":{\"" + building +
                                        "\":{\"str\":" + str + "}}}");
  }

  // The reply carries `res`, and the record holds exactly that one refusal (none for res 0).
  void expect_res(const std::string& reply, int64_t res, const std::string& what) {
    // An ASSERT here leaves this helper and not the calling test, which goes on with its next
    // step.
    auto value = parse(reply);
    ASSERT_TRUE(value.is_object()) << what << ": " << reply;
    EXPECT_EQ(value.at("res").as_int64(), res) << what << ": " << reply;
    auto recorded = refusals_.take();
    if (res == 0) {
      EXPECT_TRUE(recorded.empty()) << what;
    } else {
      // The size is asserted before the first element is read, so a missing record fails cleanly
      // instead of reading past the end.
      ASSERT_EQ(recorded.size(), 1u) << what;
      EXPECT_EQ(recorded[0].res, res) << what;
      EXPECT_NE(recorded[0].bytes.find(reply.empty() ? "" : "POST /traindb/"), std::string::npos) << what;
    }
  }

  std::vector<House> houses_;
  std::string station_id_;
  boost::json::array platform_;
};

class DispatchRules : public GameRules {
 protected:
  // Takes the first local train and looks up its capacity by its car type, so the counts in the
  // cases follow the world's data.
  void SetUp() override {
    start_world();
    const auto& train = data_.at("ltrs").at(0);
    train_id_ = std::string(train.at("id").as_string());
    capacity_ = sim::find_car(static_cast<int>(number(train.at("ctid"))))->capacity();
  }

  // `ct` is an object of passenger kind to count and `pl` the array of platform entries; both go
  // in as raw text so that a case can claim anything.
  std::string dispatch(const std::string& ct, const std::string& pl) {
    return post("LocTrainDispatch", "{\"fbtok\":\"" + fbtok_ + "\",\"ct\":" + ct + ",\"openid\":\"" + openid_ +
                                        "\",\"tok\":\"" + tok_ + "\",\"ltid\":" + train_id_ + ",\"openkey\":\"" +
                                        openkey_ + "\",\"pl\":" + pl + "}");
  }

  // A kind that exists in the game but that no house of this player makes.
  int foreign_code() const {
    // Begins with the kinds every house makes, then adds those of each house the player owns; what
    // is left over is foreign.
    std::set<int> made(sim::universal_cargo().begin(), sim::universal_cargo().end());
    for (const auto& value : data_.at("its").as_array()) {
      auto index = sim::industry_index(static_cast<int>(number(value.at("pid"))));
      if (index) made.insert(sim::industry_levels()[*index].cargo.begin(), sim::industry_levels()[*index].cargo.end());
    }
    for (const auto& kind : sim::cargo_kinds())
      if (!made.contains(kind.id)) return kind.id;
    // 0 means the player's houses cover every kind, and the test asserts against it before using
    // the result.
    return 0;
  }

  std::string train_id_;
  int capacity_ = 0;
};

TEST_F(DispatchRules, ContentsMustBePassengersTheGameCouldHaveMade) {
  // With room for 40 or more, the claim of 40 passengers could pass as an ordinary train load and
  // the case would prove nothing.
  ASSERT_LT(capacity_, 40);
  const int own = houses_.at(0).own_code, foreign = foreign_code();
  ASSERT_NE(foreign, 0);
  const std::string n = std::to_string(capacity_);
  // `half` is 2^62, so two of them make 2^63, one more than int64_t holds. A wrapped sum turns
  // negative and would slip under a plain check against the capacity.
  const std::string max = "9223372036854775807", half = "4611686018427387904";
  struct Case {
    const char* what;
    std::string ct, pl;
    int64_t res;
  } cases[] = {
      {"12 passengers of a kind no house makes", "{\"" + std::to_string(foreign) + "\":" + n + "}", "[]", 3},
      {"invented passengers marked as carded", "{\"85\":" + n + "}",
       "[\"85|1\",\"85|1\",\"85|1\",\"85|1\",\"85|1\"]", 3},
      {"40 claimed as a full platform while the game holds fewer", "{\"85\":40}", "[]", 3},
      {"a count of 2^63-1", "{\"85\":" + max + "}", "[]", 3},
      {"two counts whose sum wraps", "{\"85\":" + half + ",\"86\":" + half + "}", "[]", 3},
      // last: the program's own dispatch of its fast fill, which the game accepts
      {"the train's capacity of a house's own kind", "{\"" + std::to_string(own) + "\":" + n + "}", "[\"85|0\"]", 0},
  };
  for (const auto& c : cases) expect_res(dispatch(c.ct, c.pl), c.res, c.what);
}

class PlatformRules : public GameRules {
 protected:
  void SetUp() override { start_world(); }
};

TEST_F(PlatformRules, NewcomersComeOneByOneFromHousesWithPassengersReady) {
  const House& house = houses_.at(0);
  const std::string own = std::to_string(house.own_code) + "|0";
  expect_res(offer({own}), 0, "the load's first passenger");
  // The refusal leaves platform_ with the one passenger accepted above, so the seven do not count
  // in later offers.
  expect_res(offer({own, own, own, own, own, own, own}), 9, "7 newcomers in one offer with no earlier refusal");
  // A refused passenger stays in the next offer, as the program's loading does.
  expect_res(platform_update(platform_with({own}), sec_ + 5), 2, "a refused offer (bad signal)");
  // Two newcomers pass here because one of them was already in the refused offer before. That
  // offer went straight to platform_update, so neither sec_ nor platform_ had moved.
  expect_res(offer({own, own}), 0, "the refused passenger and the next one");
  expect_res(report(house.id, std::to_string(house.hc + 1)), 0, "one report per passenger");
}

TEST_F(PlatformRules, NothingIsReadyRightAfterEveryHouseWasHarvested) {
  // A negative step turns the game clock back two hours, which puts the harvest times into the
  // future without touching the houses.
  server_->clock().advance(-2 * 3600);  // every harvest time now lies ahead
  const std::string own = std::to_string(houses_.at(0).own_code) + "|0";
  // Repeated 40 times with the same sec_ and platform, to show that earlier refusals never add up
  // to an accepted passenger.
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    expect_res(offer({"85|0"}), 9, "one-passenger offers with nothing ready");
  }
  expect_res(offer({own}), 9, "a house's own kind with nothing ready");
}

TEST_F(PlatformRules, AHouseGivesNoMoreThanItHadReady) {
  const House& house = houses_.at(0);
  const std::string own = std::to_string(house.own_code) + "|0";
  // The count is raised after an accepted offer and the break comes before that, so it holds the
  // accepted passengers. 60 is a bound that ends the loop if the server never refuses.
  int accepted = 0;
  for (; accepted < 60; ++accepted)
    if (offer({own}) != "{\"res\":0}") break;
  // Accepted offers leave no record, so the single entry belongs to the offer that ended the loop.
  auto recorded = refusals_.take();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].res, 9);
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 40);  // the house's capacity, not the platform's room
}

TEST_F(PlatformRules, AReadOfThePlayerDataJudgesTheNextPassengersAfresh) {
  // The reports of one house's passengers were lost: without a new read every later passenger
  // would count with them, and no house had them all ready.
  const std::string first = std::to_string(houses_.at(0).own_code) + "|0";
  const std::string second = std::to_string(houses_.at(1).own_code) + "|0";
  ASSERT_NE(first, second);
  expect_res(offer({first}), 0, "a passenger of the first house, never reported");
  expect_res(offer({second}), 9, "one of the second house in the same loading");
  reload();
  expect_res(offer({second}), 0, "the second house's passenger after a read of the player data");
  expect_res(report(houses_.at(1).id, std::to_string(houses_.at(1).hc > 0 ? houses_.at(1).hc + 1 : 0)), 0,
             "its report");
}

TEST_F(PlatformRules, HarvestPointsFollowThePassengersOffered) {
  const House& house = houses_.at(0);
  const std::string own = std::to_string(house.own_code) + "|0";
  ASSERT_GT(house.hc, 0);
  expect_res(report(house.id, std::to_string(house.hc + 1)), 3, "no PlatformUpdate before");
  expect_res(offer({own}), 0, "a passenger");
  expect_res(offer({own}), 0, "another");
  // The order matters, as each accepted report uses up one of the two passengers. With hc 100, the
  // reports 130 and 100 are refused and use up none, 101 and 102 pass, and 103 finds no passenger
  // left.
  struct Case {
    const char* what;
    std::string building, str;
    int64_t res;
  } cases[] = {
      {"+30 in one post", house.id, std::to_string(house.hc + 30), 3},
      {"the same value again", house.id, std::to_string(house.hc), 3},
      {"the station itself", station_id_, "0", 3},
      {"+1 for the first passenger", house.id, std::to_string(house.hc + 1), 0},
      {"+1 for the second", house.id, std::to_string(house.hc + 2), 0},
      {"a third report for two passengers", house.id, std::to_string(house.hc + 3), 3},
  };
  for (const auto& c : cases) expect_res(report(c.building, c.str), c.res, c.what);
}

TEST_F(PlatformRules, AnUpgradedHouseStaysWhereTheOldOneStood) {
  // Tries the houses in turn and runs the whole check on the first that has enough points; the
  // return at its end keeps FAIL for the case that none has.
  for (const auto& house : houses_) {
    const auto& item = *std::find_if(data_.at("its").as_array().begin(), data_.at("its").as_array().end(),
                                     [&](const auto& v) { return v.at("id").as_string() == house.id; });
    const int pid = static_cast<int>(number(item.at("pid")));
    auto index = *sim::industry_index(pid);
    const auto& def = sim::industry_levels()[index];
    // A threshold of 0 or less marks a house with no next level. Skipping it also keeps index + 1
    // below within the levels of the same house.
    if (house.hc < def.harvest_points_to_next || def.harvest_points_to_next <= 0) continue;
    auto reply = parse(post("ItemUpgrade", "{\"ct\":2,\"pt\":" + std::to_string(number(item.at("pt"))) + "," +
                                               who({"openkey"}) + ",\"item_id\":" + house.id + ",\"pid\":" +
                                               std::to_string(sim::industry_levels()[index + 1].id) + "," +
                                               who({"fbtok", "tok", "openid"}) + "}"));
    ASSERT_EQ(reply.at("res").as_int64(), 0) << reply;
    // The upgrade hands out an id of its own, and the placement must name that one and not
    // house.id.
    const std::string upgraded(reply.at("item_id").as_string());
    // Unlike in report, ins comes first here and the position is quoted, giving
    // {"ins":{"ID":{"str":"30,30"}},...}. A position sent in the other order is refused for its
    // form.
    const std::string place = "{\"ins\":{\"" + upgraded + "\":{\"str\":\"";
    const std::string tail = "\"}}," + who({"fbtok", "openkey", "tok", "openid"}) + "}";
    // The wrong place is tried first: its refusal leaves the house still to be placed, so the
    // right one can pass, and after that a repeat is refused.
    expect_res(post("IndustriesUpdate", place + "30,30" + tail), 3, "placed somewhere else");
    expect_res(post("IndustriesUpdate", place + house.pos + tail), 0, "placed where the old house stood");
    expect_res(post("IndustriesUpdate", place + house.pos + tail), 3, "placed twice");
    return;
  }
  FAIL() << "no house of the demo world is ready to move up";
}

}  // namespace
}  // namespace simtest
