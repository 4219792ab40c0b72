#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "session/player_data.h"

namespace railmate {
namespace {

// Numbers stand here both quoted and bare, as in "cash" and "exp", because either form must be
// read. The entries of "pl" are a code and a mark: "31" has no bar and gets the mark "0", while
// "5|x|y" is split at its first bar only and keeps "x|y".
constexpr const char* kReply = R"({"res":0,"cr":{"cash":"1234","exp":5000,"tok":"T0K",
  "mr":{"pl":["30|1","31","5|x|y"],"sl":"5"},"is_vip":true,"is_year_vip":true,"x":1},
  "its":[{"id":"1","player_id":"p","pid":"101","hc":"12.7","ht":1700000000,"src":"s","pt":"2","iu":1,
          "luid":null,"pos":"12,34","ts_create":"c","ts_update":"u"},{"id":"2","pos":"12"}],
  "ltrs":[{"id":"5","nas":"n","nts":"t","rti":"r","ctid":"3","fbuids":["-1",22],"arr_here":null,"arr_or":1700},
          {"id":"6","fbuids":null}],
  "trs":[{"arr_here":"1","arr_or":"null","id":"7","oid":"900","sidx":"0","instant_fuel":"0","nas":"a",
          "ldo":"1699999999","ctid":"4","rti":"9","item_id":"11","nts":"z"}],
  "sync":1700000100,"las":0,"reqs":[{"id":"1","efbuid":"22","oid":"900"}],"sec":"17",
  "midautumn":{"topicID":"3","x":[1,"a"]}})";

TEST(ParsePlayerData, ReadsEveryField) {
  const ParsedPlayerData parsed = parse_player_data(kReply);
  ASSERT_TRUE(parsed.parsed);
  EXPECT_FALSE(parsed.blocked);
  EXPECT_FALSE(parsed.trs_null);
  EXPECT_EQ(parsed.money, "1234");
  EXPECT_EQ(parsed.experience, "5000");
  EXPECT_TRUE(parsed.year_vip);

  const PlayerData& d = parsed.data;
  EXPECT_EQ(d.platform_codes, (std::vector<int32_t>{30, 31, 5}));
  EXPECT_EQ(d.platform_marks, (std::vector<std::string>{"1", "0", "x|y"}));
  EXPECT_EQ(d.tok, "T0K");
  EXPECT_EQ(d.sl, "5");
  EXPECT_EQ(d.sync, 1700000100);
  EXPECT_EQ(d.las, 1700000100);  // 0 stands for the reply's own time
  EXPECT_EQ(d.sec, 17);
  EXPECT_EQ(d.topicID, 3);
  // The object is kept as text but written anew, with a blank inside the brackets and after colons
  // and commas, so it is not byte for byte what the server sent.
  EXPECT_EQ(d.midautumn, R"({ "topicID": "3", "x": [ 1, "a" ] })");

  ASSERT_EQ(d.buildings.size(), 2u);
  const Building& b = d.buildings[0];
  EXPECT_EQ(b.id, 1);
  EXPECT_EQ(b.pid, 101);
  // "12.7" loses its fraction; it is not rounded up to 13.
  EXPECT_EQ(b.hc, 12);
  EXPECT_EQ(b.ht, 1700000000);
  EXPECT_EQ(b.pt, 2);
  EXPECT_EQ(b.iu, 1);
  EXPECT_EQ(b.pos_x, 12);
  EXPECT_EQ(b.pos_y, 34);

  ASSERT_EQ(d.local_trains.size(), 2u);
  EXPECT_EQ(d.local_trains[0].fbuids, (std::vector<int32_t>{-1, 22}));
  // These arrival fields are texts: a JSON null becomes the word "null" and a bare number becomes
  // its digits. A null list of fbuids, in the second train, is simply empty.
  EXPECT_EQ(d.local_trains[0].arr_here, "null");
  EXPECT_EQ(d.local_trains[0].arr_or, "1700");
  EXPECT_TRUE(d.local_trains[1].fbuids.empty());

  ASSERT_EQ(d.route_trains.size(), 1u);
  EXPECT_EQ(d.route_trains[0].oid, 900);
  EXPECT_EQ(d.route_trains[0].ldo, 1699999999);
  EXPECT_EQ(d.route_trains[0].arr_or, "null");
  EXPECT_EQ(d.route_trains[0].nas, "a");
  ASSERT_EQ(d.route_requests.size(), 1u);
  EXPECT_EQ(d.route_requests[0].efbuid, "22");
}

// A position needs exactly two parts. With one or three, both coordinates stay 0 and no half-read
// pair is kept. A blank after the comma does no harm.
TEST(ParsePlayerData, ReadsPositionsOnlyFromTwoParts) {
  struct Case {
    const char* pos;
    int32_t x, y;
  };
  for (const Case& c :
       {Case{"12,34", 12, 34}, Case{"12", 0, 0}, Case{"1,2,3", 0, 0}, Case{"-3, 4", -3, 4}, Case{"", 0, 0}}) {
    SCOPED_TRACE(c.pos);
    const auto parsed = parse_player_data(std::string(R"({"its":[{"pos":")") + c.pos + "\"}]}");
    ASSERT_EQ(parsed.data.buildings.size(), 1u);
    EXPECT_EQ(parsed.data.buildings[0].pos_x, c.x);
    EXPECT_EQ(parsed.data.buildings[0].pos_y, c.y);
  }
}

// An account counts as blocked when one of its platform codes is 0. "|1" has an empty code, which
// reads as 0, but an empty list blocks nothing. trs_null is set by a literal null alone, not by an
// empty list or a missing key.
TEST(ParsePlayerData, SeesBlockedAccountsNullTrainsAndTheYearlyVip) {
  EXPECT_TRUE(parse_player_data(R"({"cr":{"mr":{"pl":["30|1","0|1"]}}})").blocked);
  EXPECT_TRUE(parse_player_data(R"({"cr":{"mr":{"pl":["|1"]}}})").blocked);
  EXPECT_FALSE(parse_player_data(R"({"cr":{"mr":{"pl":[]}}})").blocked);

  EXPECT_TRUE(parse_player_data(R"({"trs":null})").trs_null);
  EXPECT_FALSE(parse_player_data(R"({"trs":[]})").trs_null);
  EXPECT_FALSE(parse_player_data(R"({})").trs_null);

  EXPECT_FALSE(parse_player_data(R"({"cr":{"is_vip":true,"is_year_vip":false,"x":1}})").year_vip);
}

// The reply must be one complete JSON value: cut off, doubled, empty or with a trailing comma, it
// leaves parsed false and the records empty. Blanks and line ends around the value are allowed.
TEST(ParsePlayerData, ANonJsonReplyIsNotParsed) {
  for (const char* reply : {R"({"res":0,"cr":{"cash":"1)", R"({"sync":1} {"sync":2})", "", "{\"its\":[1,]}"}) {
    SCOPED_TRACE(reply);
    const auto parsed = parse_player_data(reply);
    EXPECT_FALSE(parsed.parsed);
    EXPECT_TRUE(parsed.data.buildings.empty());
  }
  EXPECT_TRUE(parse_player_data(" {} \n").parsed);
}

// Values in unexpected shapes or places: nothing of them may leak into the records.
TEST(ParsePlayerData, KeepsOnlyWhatStandsWhereItBelongs) {
  // Keys count only at their own level, so the "its" and "sync" inside "x", the id inside "ex" and
  // the nested topicID are ignored. Each element of "its" still makes a building, so the string
  // and the inner array give two with id 0.
  const auto parsed =
      parse_player_data(R"({"x":{"its":[{"id":"9"}],"sync":5},"its":[{"id":"1","ex":{"id":"7"}},"odd",)"
                        R"([{"id":"8"}]],"ltrs":{"a":{"id":"1"}},"trs":"none","sync":"77","l\u0061s":9,)"
                        R"("midautumn":{"a":{"topicID":4},"b":[],"c":{},"s":"q\"\u00e9"},)"
                        R"("cr":{"mr":{"pl":["5|1",{"x":1},"6"]},"tok":12.5}})");
  ASSERT_TRUE(parsed.parsed);
  const PlayerData& d = parsed.data;
  ASSERT_EQ(d.buildings.size(), 3u);
  EXPECT_EQ(d.buildings[0].id, 1);
  EXPECT_EQ(d.buildings[1].id, 0);
  EXPECT_EQ(d.buildings[2].id, 0);
  EXPECT_TRUE(d.local_trains.empty());
  EXPECT_TRUE(d.route_trains.empty());
  EXPECT_FALSE(parsed.trs_null);
  EXPECT_EQ(d.sync, 77);
  EXPECT_EQ(d.las, 9);  // an escaped key
  EXPECT_EQ(d.topicID, 0);
  EXPECT_EQ(d.midautumn, R"({ "a": { "topicID": 4 }, "b": [ ], "c": { }, "s": "q\"é" })");
  EXPECT_EQ(d.tok, "12.5");
  // The object in the middle of "pl" has no code and reads as 0, which is also why the account
  // counts as blocked below.
  EXPECT_EQ(d.platform_codes, (std::vector<int32_t>{5, 0, 6}));
  EXPECT_EQ(d.platform_marks, (std::vector<std::string>{"1", "0", "0"}));
  EXPECT_TRUE(parsed.blocked);
  EXPECT_EQ(parse_route_trains(R"({"trs":[{"oid":"3","ldo":12.9}]})").at(0).ldo, 12);
  // A number too large for 64 bits stops at the maximum and does not wrap round.
  EXPECT_EQ(parse_route_trains(R"({"trs":[{"ldo":"1711111111111111111111111111111196600410"}]})").at(0).ldo,
            std::numeric_limits<int64_t>::max());
}

// The route trains are counted ahead to size their list; a count the reply misleads must not
// change which trains are read.
TEST(ParsePlayerData, ReadsEveryRouteTrainWhateverTheCountAheadSees) {
  std::string compact;  // far more trains than the count allows for their bytes
  for (int i = 1; i <= 3000; ++i) compact += (i > 1 ? ",{\"oid\":" : "{\"oid\":") + std::to_string(i) + "}";
  struct Case {
    std::string trs;
    std::size_t trains;
    int32_t last_oid;
  };
  for (const Case& c : {Case{"[" + compact + "]", 3000, 3000},
                        Case{R"([{"oid":"1","x":[{"a":1}]},{"oid":"2"},{"oid":"3"}])", 3, 3},
                        Case{R"([{"oid":"1","nas":"{{{{]"},{"oid":"2"}])", 2, 2},
                        Case{R"([{"oid":"1"},7,"s",[],{"oid":"5"}])", 5, 5}}) {
    SCOPED_TRACE(c.trs.substr(0, 60));
    for (const std::string& reply : {R"({"its":[{"id":"1"}],"trs":)" + c.trs + R"(,"reqs":[{},{},{}]})",
                                     R"({"t\u0072s":)" + c.trs + "}"}) {
      const auto trains = parse_player_data(reply).data.route_trains;
      ASSERT_EQ(trains.size(), c.trains);
      EXPECT_EQ(trains.back().oid, c.last_oid);
    }
  }
}

// Read as it arrives, cut anywhere, a reply gives what it gives whole: keys, escaped and Chinese
// strings and numbers cut in two, and numbers of more digits than a double holds, whose last
// bit the parser reads differently near the end of what it is given.
TEST(PlayerDataStream, ReadsAsTheWholeReplyWhereverItIsCut) {
  std::string reply = kReply;
  reply.insert(reply.find(R"("nts":"z")") + 9,
               R"(,"ldo":-2.71828182845904523536e3,"arr_or":11.922337875797305509,"nas":"站\"台\u0041")");
  const ParsedPlayerData whole = parse_player_data(reply);
  ASSERT_TRUE(whole.parsed);
  ASSERT_EQ(whole.data.route_trains.at(0).arr_or, "11.922337875797306");
  for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
    for (const bool announced : {false, true}) {
      PlayerDataStream stream;
      if (announced) stream.expect(reply.size());
      stream.feed(std::string_view(reply).substr(0, cut));
      stream.feed(std::string_view(reply).substr(cut));
      EXPECT_TRUE(stream.finish() == whole) << "cut at " << cut << (announced ? ", length announced" : "");
    }
  }
  PlayerDataStream bytes;
  for (const char byte : reply) bytes.feed(std::string_view(&byte, 1));
  EXPECT_TRUE(bytes.finish() == whole);
}

// Only what the reply carries is replaced, such as tok and the buildings. The wanted platforms and
// the power values must survive, or each load would wipe them.
TEST(PlayerData, ALoadKeepsWhatOtherFeaturesHold) {
  PlayerData held;
  held.platform_wanted = {"30"};
  held.powerTime = 99;
  held.resumePowerTime = 180;
  held.maxPower = 10;
  held.tok = "old";
  const ParsedPlayerData parsed = parse_player_data(kReply);
  apply_player_data(held, parsed.data);
  EXPECT_EQ(held.tok, "T0K");
  EXPECT_EQ(held.buildings.size(), 2u);
  EXPECT_EQ(held.platform_wanted, (std::vector<std::string>{"30"}));
  EXPECT_EQ(held.powerTime, 99);
  EXPECT_EQ(held.resumePowerTime, 180);
  EXPECT_EQ(held.maxPower, 10);
}

// The oids run from 1 to count, so the ids at the edges of a batch can be worked out in advance.
std::vector<RouteTrain> trains_with_oids(int count) {
  std::vector<RouteTrain> trains(count);
  for (int i = 0; i < count; ++i) trains[i].oid = i + 1;
  return trains;
}

// Batch sizes drawn in order from `sizes`; counts the draws.
struct Draws {
  std::vector<int> sizes;
  size_t used = 0;
  // at() throws when a test draws more sizes than it listed, so one draw too many cannot pass
  // unnoticed.
  int operator()() { return sizes.at(used++); }
};

// Counts the commas plus one, which is right for a batch with at least one id; an empty text would
// count as 1.
size_t ids_in(const std::string& batch) { return std::count(batch.begin(), batch.end(), ',') + 1; }

TEST(TrainIdBatches, StartsANewBatchAfterEachDrawnSize) {
  Draws draws{{1000, 1500}};
  // std::ref keeps the draws in this object; a copy would leave its count at 0.
  const auto batches = train_id_batches(trains_with_oids(2500), std::ref(draws));
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(ids_in(batches[0]), 1000u);
  EXPECT_EQ(ids_in(batches[1]), 1500u);
  EXPECT_TRUE(batches[0].starts_with("1,2,3,"));
  EXPECT_TRUE(batches[1].starts_with("1001,"));
  EXPECT_TRUE(batches[1].ends_with(",2500"));
}

// 1000 trains fill the first batch exactly, and the second size must not be drawn, since that
// would open an empty batch. With no trains nothing is drawn at all, or the empty list of sizes
// would throw.
TEST(TrainIdBatches, NeverStartsABatchAfterTheLastTrain) {
  Draws draws{{1000, 2000}};
  EXPECT_EQ(train_id_batches(trains_with_oids(1000), std::ref(draws)).size(), 1u);
  EXPECT_EQ(draws.used, 1u);
  Draws none{{}};
  EXPECT_TRUE(train_id_batches({}, std::ref(none)).empty());
}

// Both limits are inclusive. The last check fails a generator that gives one and the same size all
// the time.
TEST(TrainIdBatches, RandomSizesStayWithin1000And2000) {
  std::vector<int> seen;
  for (int i = 0; i < 500; ++i) seen.push_back(random_batch_size());
  EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 1000);
  EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 2000);
  EXPECT_NE(*std::min_element(seen.begin(), seen.end()), *std::max_element(seen.begin(), seen.end()));
}

}  // namespace
}  // namespace railmate
