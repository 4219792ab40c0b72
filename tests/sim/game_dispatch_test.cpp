/*
 * Sends a local train off with passengers and checks the pay, the trip and the refusals. SetUp
 * picks the train and works out how many it takes; dispatch() builds the request from that and
 * from the session members of the fixture. The effect on the world is seen only after reload() or
 * open_session() has read the player data again. Time passes by moving the server's clock, not by
 * waiting.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace simtest {
namespace {

class GameDispatch : public GameFixture {
 protected:
  void SetUp() override {
    sim::WorldOptions options;
    options.speed = 60;
    start(options);
    // The first local train waits at home in every generated world.
    const auto& train = data_.at("ltrs").at(0);
    train_id_ = std::string(train.at("id").as_string());
    auto cars = parse(get("/vos/car_defs.json?version=12.049"));
    const auto& car = cars.at("car_defs").at(std::string(train.at("ctid").as_string()));
    // The number of cars times the seats each adds: 3 cars of 5 would take 15 passengers.
    capacity_ = number(car.at("max_cars")) * number(car.at("capacity_bonus"));
  }

  // Both arguments are pasted in as raw JSON: ct is an object from passenger kind to count, such
  // as {"1":15}, and pl an array of waiting passengers.
  std::string dispatch(const std::string& ct, const std::string& pl = "[]") {
    return post("LocTrainDispatch", "{\"fbtok\":\"" + fbtok_ + "\",\"ct\":" + ct + ",\"openid\":\"" + openid_ +
                                        "\",\"tok\":\"" + tok_ + "\",\"ltid\":" + train_id_ + ",\"openkey\":\"" +
                                        openkey_ + "\",\"pl\":" + pl + "}");
  }

  std::string load(int64_t count) { return "{\"1\":" + std::to_string(count) + "}"; }

  std::string train_id_;
  int64_t capacity_ = 0;
};

TEST_F(GameDispatch, PaysAndTheTrainComesBackAfterItsTrip) {
  // Kept from before the trip, because the reply gives what was earned and not the new totals.
  int64_t cash = number(data_.at("cr").at("cash")), exp = number(data_.at("cr").at("exp"));
  auto reply = parse(dispatch(load(capacity_)));
  ASSERT_EQ(reply.at("res").as_int64(), 0) << reply;
  int64_t trip = reply.at("arr_here").as_int64() - reply.at("las").as_int64();
  EXPECT_GT(trip, 0);
  EXPECT_GT(reply.at("exp").as_int64(), 0);
  EXPECT_GT(reply.at("cash").as_int64(), 0);

  reload();
  EXPECT_EQ(number(data_.at("cr").at("cash")), cash + reply.at("cash").as_int64());
  EXPECT_EQ(number(data_.at("cr").at("exp")), exp + reply.at("exp").as_int64());
  // An arrival later than the server's own time in the same reply means that the train is still
  // away.
  EXPECT_GT(data_.at("ltrs").at(0).at("arr_here").as_int64(), data_.at("sync").as_int64());
  EXPECT_NE(dispatch(load(capacity_)).find("\"res\":3,"), std::string::npos) << "sent again while away";

  // Moves on by exactly the trip's length; a train whose arrival time has just been reached
  // already counts as home.
  server_->clock().advance(trip);
  open_session();  // hours later: the idle session has ended
  EXPECT_LE(data_.at("ltrs").at(0).at("arr_here").as_int64(), data_.at("sync").as_int64());
  EXPECT_EQ(parse(dispatch(load(capacity_))).at("res").as_int64(), 0);
}

TEST_F(GameDispatch, RefusesWrongPassengers) {
  ASSERT_LT(capacity_, 40) << "the cases need a train smaller than the platform";
  std::string crowd = "[";
  // Fills the platform so that it and the train's passengers make 41 together, one over its 40: a
  // train of 15 gets 26 here. The load itself is right, so the platform is the only ground for
  // refusal.
  for (int64_t i = 0; i < 41 - capacity_; ++i) crowd += std::string(i ? "," : "") + "\"2|0\"";
  crowd += "]";
  struct Case {
    const char* what;
    std::string ct, pl;
  } cases[] = {
      {"fewer than the train takes", load(capacity_ - 1), "[]"},
      {"more than the train takes", load(capacity_ + 1), "[]"},
      {"unknown passenger kind", "{\"999\":" + std::to_string(capacity_) + "}", "[]"},
      {"nobody", "{}", "[]"},
      {"more than the platform holds", load(capacity_), crowd},
  };
  for (const auto& c : cases) {
    std::string reply = dispatch(c.ct, c.pl);
    // The comma after the 3 keeps a longer number, such as 30, from passing.
    EXPECT_NE(reply.find("\"res\":3,"), std::string::npos) << c.what << ": " << reply;
  }
  // Everybody leaves only from a platform the game itself holds full.
  EXPECT_NE(dispatch(load(40)).find("\"res\":3,"), std::string::npos);
}

}  // namespace
}  // namespace simtest
