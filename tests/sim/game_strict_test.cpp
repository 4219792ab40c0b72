// The simulator refuses what the game client never writes, so a client that misreads the
// game fails here and not only against the real server.
#include <gtest/gtest.h>

#include "game/request_body.h"
#include "game_fixture.h"

namespace simtest {
namespace {

// Sends bodies written out by hand, since the very bytes are under test: member order, quotes,
// blanks and escapes. gather and the platform updates sign with the current sec_, and the tests
// raise it themselves after an accepted request.
class GameStrict : public GameFixture {
 protected:
  void SetUp() override { start(); }

  // A reply without res gives -999, which no case expects, so it shows up as a plain mismatch
  // instead of an exception.
  static int64_t res_of(const std::string& reply) {
    auto value = parse(reply);
    return value.is_object() && value.as_object().contains("res") ? value.at("res").as_int64() : -999;
  }

  std::string first_route_oid() const { return std::string(data_.at("trs").at(0).at("oid").as_string()); }

  // The times are passed as text and fbname is empty by default, so a test can put a wrong value
  // into one member and leave the rest correct.
  std::string keep_alive(const std::string& las, const std::string& lts, const std::string& fbname = "") {
    return post("MyDataList", "{" + who({"fbtok", "tok"}) + ",\"las\":" + las + "," + who({"openkey"}) +
                                  ",\"fbname\":\"" + fbname + "\",\"lts\":" + lts + "," + who({"openid"}) + "}");
  }

  // Does not move sec_, because the same call is also used for a card that must be refused.
  std::string gather(int code) {
    std::string payload = "{\"cargoID\":" + std::to_string(code) + "}";
    return post("getCargoMap", "{" + who({"fbtok", "openkey"}) + ",\"signal\":\"" + signal(payload, sec_) + "\"," +
                                   who({"openid"}) + ",\"cargoID\":" + std::to_string(code) + "," + who({"tok"}) + "}");
  }
};

TEST_F(GameStrict, BodiesMustBeWrittenPieceByPieceAsTheClientWritesThem) {
  const std::string oid = first_route_oid();
  const std::string stops = "{" + who({"fbtok", "tok", "openkey", "openid"}) + "}";
  // The accepted bodies stand beside altered ones, so a refusal can be traced to the change. res 1
  // is the answer to a wrong form, and a refusal for another reason would fail the case.
  struct Case {
    const char* what;
    std::string request, body;
    int64_t res;
  } cases[] = {
      {"right order", "getPendingStops", stops, 0},
      {"members swapped", "getPendingStops", "{" + who({"tok", "fbtok", "openkey", "openid"}) + "}", 1},
      {"a blank after a colon", "getPendingStops",
       "{\"fbtok\": \"" + fbtok_ + "\"," + who({"tok", "openkey", "openid"}) + "}", 1},
      {"a blank at the end", "getPendingStops", stops + " ", 1},
      {"an extra member", "getPendingStops", "{" + who({"fbtok", "tok", "openkey", "openid"}) + ",\"x\":1}", 1},
      {"a member missing", "getPendingStops", "{" + who({"fbtok", "tok", "openkey"}) + "}", 1},
      {"oids bare", "TrainDetailsList",
       "{" + who({"openkey"}) + ",\"oids\":[" + oid + "]," + who({"openid", "tok", "fbtok"}) + "}", 0},
      {"oids quoted", "TrainDetailsList",
       "{" + who({"openkey"}) + ",\"oids\":[\"" + oid + "\"]," + who({"openid", "tok", "fbtok"}) + "}", 1},
      {"oids last (the dispatcher's name look-up)", "TrainDetailsList",
       "{" + who({"fbtok", "openkey", "openid", "tok"}) + ",\"oids\":[" + oid + "]}", 0},
      {"aids quoted", "TrainsRequestProcess",
       "{" + who({"tok"}) + ",\"aids\":[\"1\"]," + who({"openkey", "openid", "fbtok"}) + "}", 1},
      {"page quoted", "getTrainsData", "{" + who({"openkey", "tok", "openid", "fbtok"}) + ",\"page\":\"1\"}", 1},
      {"count quoted", "FriendsHaveInstalledList",
       "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":0,\"count\":\"1000\"}", 1},
      {"friends", "FriendsHaveInstalledList",
       "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":0,\"count\":1000}", 0},
      {"hasCollect with tok first", "hasCollect", "{" + who({"tok", "fbtok", "openkey", "openid"}) + "}", 1},
      {"hasCollect", "hasCollect", "{" + who({"fbtok", "openkey", "openid", "tok"}) + "}", 0},
      {"gift id bare", "getDailyConLoginGift",
       "{" + who({"tok"}) + ",\"id\":1," + who({"openkey", "fbtok", "openid"}) + "}", 1},
      {"vipgift not qq", "GiftBoxSend",
       "{" + who({"tok", "openkey", "openid"}) + ",\"vipgift\":\"vip\"," + who({"fbtok"}) + "}", 1},
      {"profile id bare", "ProfilesList", "{\"ids\":[" + fbuid_ + "]," + who({"fbtok"}) + "}", 1},
      {"profile", "ProfilesList", "{\"ids\":[\"" + fbuid_ + "\"]," + who({"fbtok"}) + "}", 0},
      {"ct not 2", "TrainUpgrade",
       "{" + who({"openkey"}) + ",\"sid\":1," + who({"fbtok"}) + ",\"oid\":" + oid + ",\"ct\":3," +
           who({"tok", "openid"}) + ",\"pid\":2}",
       1},
      {"number with a leading zero", "TrainExtend",
       "{" + who({"fbtok"}) + ",\"oid\":0" + oid + "," + who({"tok"}) + ",\"fbuid\":1," + who({"openkey", "openid"}) +
           "}",
       1},
      {"harvest points quoted in the load's shape", "IndustriesUpdate",
       "{" + who({"fbtok", "openkey", "openid", "tok"}) + ",\"ins\":{\"1\":{\"str\":\"5\"}}}", 1},
      {"place in the load's order", "IndustriesUpdate",
       "{" + who({"fbtok", "openkey", "openid", "tok"}) + ",\"ins\":{\"1\":{\"str\":\"3,4\"}}}", 1},
      {"two buildings at once", "IndustriesUpdate",
       "{" + who({"fbtok", "openkey", "openid", "tok"}) + ",\"ins\":{\"1\":{\"str\":5},\"2\":{\"str\":5}}}", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(res_of(post(c.request, c.body)), c.res) << c.what << ": " << c.body;
}

TEST_F(GameStrict, RequestsMustComeFromTheGamesLoader) {
  const std::string body = "{" + who({"fbtok", "tok", "openkey", "openid"}) + "}";
  // Builds the request without post so that the header list can be replaced whole; the body is the
  // same valid one each time, which leaves the headers as the sole difference.
  auto with = [&](sim::HeaderList headers) {
    sim::Request r = request("POST", "/traindb/getPendingStops", body);
    r.headers = std::move(headers);
    return res_of(server_->handle(r, std::nullopt)->body);
  };
  const std::string loader = loader_referer();
  EXPECT_EQ(with({{"Referer", loader}}), 0);
  EXPECT_EQ(with({{"referer", loader}}), 0) << "header names are case-blind";
  EXPECT_EQ(with({}), sim::res::wrong_referer);
  // The right path on another host is refused, and so is another file on the right host below.
  EXPECT_EQ(with({{"Referer", loader_referer("http://other.test")}}), sim::res::wrong_referer);
  EXPECT_EQ(with({{"Referer", kStaticBase + "/app16641/train/Loading_0823.swf"}}), sim::res::wrong_referer);
  // Two Referer headers are refused even though each of them alone would pass.
  EXPECT_EQ(with({{"Referer", loader}, {"Referer", loader}}), sim::res::wrong_referer);
}

TEST_F(GameStrict, SignalCoversThePlatformBytesAsSent) {
  // The same platform in other bytes: a reader sees ["85|0"] in both.
  const std::string sent = "[\"85\\u007c0\"]";
  // Sends the escaped platform and signs whatever text it is given, so the signature can cover
  // other bytes than the body holds.
  auto update = [&](const std::string& signed_text) {
    return post("PlatformUpdate", "{\"pl\":" + sent + ",\"signal\":\"" + signal(signed_text, sec_) + "\"," +
                                      who({"tok", "openkey", "fbtok", "openid"}) + "}");
  };
  // The signed text means the same as the one sent but has different bytes. The refusal leaves
  // sec_ valid for the second attempt, which signs the text as sent.
  EXPECT_EQ(res_of(update("[\"85|0\"]")), sim::res::bad_signal) << "signed over a re-serialisation";
  EXPECT_EQ(update(sent), "{\"res\":0}");
}

TEST_F(GameStrict, PlatformChangesOnlyByOneLoadOrOneCard) {
  // Builds the starting platform one passenger at a time and raises sec_ with each accepted
  // update; the card below then turns 85|0 into 85|1.
  ASSERT_EQ(platform_update("[\"85|0\"]", sec_++), "{\"res\":0}");
  ASSERT_EQ(platform_update("[\"85|0\",\"3|0\"]", sec_++), "{\"res\":0}");
  ASSERT_NE(gather(85).find("{\"res\":0,"), std::string::npos);
  ++sec_;  // the platform is now 85|1, 3|0
  std::string crowd = "[\"85|1\",\"3|0\"";
  // With the two already waiting this makes 19 entries, few enough for the station, so the refusal
  // comes from the size of the load and not from the platform's room.
  for (int i = 0; i < 17; ++i) crowd += ",\"85|0\"";  // more than the largest house holds
  crowd += "]";
  struct Case {
    const char* what;
    std::string pl;
  } wrong[] = {
      {"a waiting passenger leaves", "[\"85|1\"]"},
      {"a card mark goes back to 0", "[\"85|0\",\"3|0\",\"4|0\"]"},
      {"a card without getCargoMap", "[\"85|1\",\"3|1\"]"},
      {"a newcomer with a card", "[\"85|1\",\"3|0\",\"4|1\"]"},
      {"a passenger replaced", "[\"85|1\",\"4|0\"]"},
      {"newcomers no one house makes", "[\"85|1\",\"3|0\",\"3|0\",\"30|0\"]"},
      {"more newcomers than a house holds", crowd},
  };
  // Every case is sent with the same sec_ and against the same platform, which holds because none
  // of them is accepted.
  for (const auto& c : wrong) EXPECT_EQ(res_of(platform_update(c.pl, sec_)), sim::res::wrong_platform) << c.what;
  // The one passenger of kind 85 already has its card, so there is none left to mark.
  EXPECT_EQ(res_of(gather(85)), sim::res::refused) << "the same card twice";

  // A refused passenger stays in the next offer: two newcomers of one house are one load.
  EXPECT_EQ(platform_update("[\"85|1\",\"3|0\",\"4|0\",\"85|0\"]", sec_), "{\"res\":0}");
}

TEST_F(GameStrict, KeepAliveAndDispatchSendBackTheTimesTheyWereGiven) {
  const std::string las = std::to_string(data_.at("las").as_int64()),
                    sync = std::to_string(data_.at("sync").as_int64());
  // If the two times were equal, swapping them below would change nothing and the case could not
  // fail.
  ASSERT_NE(las, sync);
  EXPECT_EQ(res_of(keep_alive(las, sync, "someone")), 1) << "fbname is empty";
  EXPECT_EQ(res_of(keep_alive(sync, las)), sim::res::unknown_time) << "las and lts swapped";
  EXPECT_EQ(res_of(keep_alive(las, "0")), sim::res::unknown_time);
  // The correct pair comes after the wrong ones and shows that their refusals did not end the
  // session.
  EXPECT_EQ(res_of(keep_alive(las, sync)), 0);

  // A route train at home, loaded with the passenger kinds in ascending and descending order.
  auto cars = parse(get("/vos/car_defs.json"));
  for (const auto& train : data_.at("trs").as_array()) {
    // A train is at home when arr_or is null and its arrival here is not later than the load;
    // others cannot be dispatched and are skipped.
    if (!train.at("arr_or").is_null() || train.at("arr_here").as_int64() > data_.at("sync").as_int64()) continue;
    const auto& car = cars.at("car_defs").at(std::string(train.at("ctid").as_string()));
    // The number of cars times the passengers per car, so 4 cars with a bonus of 5 would carry 20.
    int64_t capacity = number(car.at("max_cars")) * number(car.at("capacity_bonus"));
    auto dispatch = [&](const std::string& ct, const std::string& lts) {
      return post("TrainDispatch", "{\"pl\":[]," + who({"fbtok"}) +
                                       ",\"sid\":" + std::string(train.at("id").as_string()) + "," + who({"tok"}) +
                                       ",\"ct\":" + ct + ",\"oid\":" + std::string(train.at("oid").as_string()) + "," +
                                       who({"openkey", "openid"}) + ",\"lts\":" + lts + "}");
    };
    // One passenger of kind 35 and the rest of kind 3 fill the train exactly: with room for 20
    // that is 19 and 1.
    const std::string rest = std::to_string(capacity - 1);
    // The contents are the same as in the accepted dispatch below; the order of the two codes
    // alone makes the form wrong.
    EXPECT_EQ(res_of(dispatch("{\"35\":1,\"3\":" + rest + "}", sync)), 1) << "codes descending";
    // Both refused dispatches leave the train at home, so the correct one can still send it off.
    EXPECT_EQ(res_of(dispatch("{\"3\":" + rest + ",\"35\":1}", las)), sim::res::unknown_time) << "lts is not sync";
    auto sent = dispatch("{\"3\":" + rest + ",\"35\":1}", sync);
    ASSERT_EQ(res_of(sent), 0) << sent;
    // The dispatch hands out a new las, which the keep-alive may then send.
    EXPECT_EQ(res_of(keep_alive(std::to_string(parse(sent).at("las").as_int64()), sync)), 0);
    // One train is enough. Leaving here keeps the FAIL below for a world in which no train was at
    // home.
    return;
  }
  FAIL() << "no route train at home";
}

TEST_F(GameStrict, DailyGiftOfOneItemCanBeTakenOncePerClaim) {
  auto offer = parse(post("getDailyConLoginData", "{" + who({"fbtok", "openkey", "tok", "openid"}) + "}"));
  int64_t claims = offer.at("canGetNum").as_int64();
  // With a single claim the loop could not show that the same item may be taken again.
  ASSERT_GE(claims, 2);
  // Asks for the same item each time, with its id quoted, as a bare id is refused for its form.
  auto claim = [&] {
    return res_of(post("getDailyConLoginGift",
                       "{" + who({"tok"}) + ",\"id\":\"3\"," + who({"openkey", "fbtok", "openid"}) + "}"));
  };
  // With 2 claims on offer the first two calls give 0, and the third, after the loop, finds them
  // used up.
  for (int64_t i = 0; i < claims; ++i) EXPECT_EQ(claim(), 0) << "claim " << i + 1;
  EXPECT_EQ(claim(), sim::res::already_done);
}

}  // namespace
}  // namespace simtest
