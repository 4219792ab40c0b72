/*
 * Covers the parsers that turn the game's definition replies into tables, and the offer of train
 * kinds made from the car table. Each parser keeps the order of its reply, and an unusable reply
 * gives an empty table. Fields are stored in different ways: as plain text, as the JSON they came
 * in, or as integers. The offer is a filtered view whose entries point back into the car table by
 * position, so the two kinds of index must not be mixed.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/definitions.h"

namespace railmate {
namespace {

// A car object with the members the offer depends on; the rest default.
std::string car(const std::string& id, const std::string& name, const std::string& soft_cost,
                const std::string& display, const std::string& thumbnail) {
  // The cost and the thumbnail go in as raw JSON, so a caller can pass a number, a quoted text or
  // null; the other members are put in quotes here.
  return R"({"id":")" + id + R"(","name":")" + name + R"(","soft_cost":)" + soft_cost + R"(,"display":")" + display +
         R"(","thumbnail_source":)" + thumbnail + "}";
}

TEST(CarDefs, FollowsMemberOrderAndTakesIdFromInside) {
  // Keys and inner ids differ ("9" holds 90, "2" holds 20), which shows where the id is taken
  // from. The keys also run downwards, so a sorted table would fail.
  const std::string reply = R"({"car_defs":{"9":)" + car("90", "B", "\"100\"", "1", "\"b.png\"") + R"(,"2":)" +
                            car("20", "A", "\"50\"", "1", "\"a.png\"") + "}}";
  const auto cars = parse_car_defs(reply);
  ASSERT_EQ(cars.size(), 2u);
  EXPECT_EQ(cars[0].id, "90");
  EXPECT_EQ(cars[0].name, "B");
  EXPECT_EQ(cars[1].id, "20");
  EXPECT_EQ(car_index(cars, 20), 1);
  // 2 is a member key but no car's id, so it is not found.
  EXPECT_EQ(car_index(cars, 2), -1);
}

TEST(CarDefs, TakesEachFieldItsWay) {
  // One car mixes the ways a field can arrive: escaped text, number, object, array, null and
  // missing.
  const auto cars = parse_car_defs(R"({"car_defs":{"1":{
      "id":"1","name":"\u84b8\u6c7d","soft_cost":1500,"anims_config":{"a":[1,2]},
      "hard_cost":15,"arrival_sound":"horn.mp3","departure_sound":null,
      "rolling_sound_loop":[],"thumbnail_source":null,"speed":3,"display":"1"}}})");
  ASSERT_EQ(cars.size(), 1u);
  const CarDef& c = cars[0];
  EXPECT_EQ(c.name, "蒸汽");
  EXPECT_EQ(c.soft_cost, "1500");
  // Nested values are written out again with their own spacing, so the text differs from the
  // reply's.
  EXPECT_EQ(c.anims_config, R"({ "a": [ 1, 2 ] })");
  EXPECT_EQ(c.hard_cost, "15");
  // Sound fields keep the JSON form, quotes included, whereas name above is plain text. A null
  // reads "null", which keeps it apart from a missing member's empty text.
  EXPECT_EQ(c.arrival_sound, "\"horn.mp3\"");
  EXPECT_EQ(c.departure_sound, "null");
  EXPECT_EQ(c.rolling_sound_loop, "[ ]");
  EXPECT_EQ(c.engine_cruise_sound_loop, "");  // missing
  EXPECT_EQ(c.thumbnail_source, "null");
  EXPECT_EQ(c.speed, "3");
  EXPECT_EQ(c.kph, "");
}

struct OfferCase {
  // Raw JSON, so a text cost carries its own quotes, and null can be tested too.
  const char* soft_cost;
  const char* display;
  const char* thumbnail;
  bool offered;
};

class TrainKindOfferTest : public testing::TestWithParam<OfferCase> {};

TEST_P(TrainKindOfferTest, OffersOnlyBuyableShownKinds) {
  const OfferCase& c = GetParam();
  const auto cars = parse_car_defs(R"({"car_defs":{"1":)" + car("1", "K", c.soft_cost, c.display, c.thumbnail) + "}}");
  ASSERT_EQ(cars.size(), 1u);  // kept in the table either way
  EXPECT_EQ(offered_train_kinds(cars, "").options.size(), c.offered ? 1u : 0u);
}

// A kind is left out for a cost of zero or null, a display of 0, or a null thumbnail. Display
// values 2 and 0.9999999 are both accepted, so comparing with the text "1" would break these
// cases.
INSTANTIATE_TEST_SUITE_P(
    Cars, TrainKindOfferTest,
    testing::Values(OfferCase{"\"100\"", "1", "\"k.png\"", true}, OfferCase{"100", "2", "\"k.png\"", true},
                    OfferCase{"\"0\"", "1", "\"k.png\"", false}, OfferCase{"null", "1", "\"k.png\"", false},
                    OfferCase{"\"100\"", "0", "\"k.png\"", false}, OfferCase{"\"100\"", "0.9999999", "\"k.png\"", true},
                    OfferCase{"\"100\"", "1", "null", false}));

TEST(TrainKindChoice, SelectsTheSavedKind) {
  // Car 2 costs 0 and drops out of the offer, so positions in the offer and in the table part ways
  // from there on. Cars 1 and 4 share a name to test which one is selected.
  const std::string reply = R"({"car_defs":{"1":)" + car("1", "甲", "1", "1", "\"x\"") + R"(,"2":)" +
                            car("2", "乙", "0", "1", "\"x\"") + R"(,"3":)" + car("3", "丙", "1", "1", "\"x\"") +
                            R"(,"4":)" + car("4", "甲", "1", "1", "\"x\"") + "}}";
  const auto cars = parse_car_defs(reply);

  const TrainKindChoice choice = offered_train_kinds(cars, "丙");
  ASSERT_EQ(choice.options.size(), 3u);
  EXPECT_EQ(choice.options[1].name, "丙");
  EXPECT_EQ(choice.options[1].car_index, 2);  // position in the car table, not in the offer
  EXPECT_EQ(choice.selected, 1);

  // Both cars named 甲 are offered, at positions 0 and 2, and the later one is selected.
  EXPECT_EQ(offered_train_kinds(cars, "甲").selected, 2);   // the last match wins
  EXPECT_EQ(offered_train_kinds(cars, "乙").selected, -1);  // not offered
  EXPECT_EQ(offered_train_kinds(cars, "").selected, -1);
}

TEST(Levels, ReadsTheArrayInOrder) {
  const auto levels = parse_levels(R"({"levels":[{"level":"1","name":"a","exp":"0"},{"level":"2","exp":"100"}]})");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1].level, "2");
  EXPECT_EQ(levels[1].exp, "100");
  EXPECT_EQ(levels[1].name, "");
}

TEST(IndustryNodeDefs, ReadsIntegersTextsAndCargo) {
  // Unlike a car's, a node's hard_cost is an integer: "12" gives 12 and 7.9 is cut to 7. A null
  // cargo list is read as an empty one.
  const auto nodes = parse_industry_node_defs(R"({"levels":[
      {"id":"7","name":"House","hard_cost":"12","harvest_point_to_next_level":300,
       "thumbnail_source":"t.png","anims_config":null,
       "cargo_ids":[{"id":"1","cargo_def_id":"30","weight":"5"},{"id":"2","cargo_def_id":"31","weight":"1"}]},
      {"id":"8","hard_cost":7.9,"cargo_ids":null}]})");
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].hard_cost, 12);
  EXPECT_EQ(nodes[0].harvest_point_to_next_level, 300);
  EXPECT_EQ(nodes[0].thumbnail_source, "\"t.png\"");
  EXPECT_EQ(nodes[0].anims_config, "null");
  ASSERT_EQ(nodes[0].cargo_ids.size(), 2u);
  EXPECT_EQ(nodes[0].cargo_ids[1].id, "2");
  EXPECT_EQ(nodes[0].cargo_ids[1].cargo_def_id, "31");
  EXPECT_EQ(nodes[0].cargo_ids[1].weight, "1");
  EXPECT_EQ(nodes[1].hard_cost, 7);
  EXPECT_TRUE(nodes[1].cargo_ids.empty());
  // The lookup is by id and returns the position: id 8 is the second node.
  EXPECT_EQ(industry_index(nodes, 8), 1);
}

TEST(MixtureDefs, DecodesEscapesAndKeepsTotalAsJson) {
  // The two totals differ in JSON type, so the kept form shows: 40 stays bare, while "9" keeps its
  // quotes. The ids lose that difference, as "3" and 4 both end up as plain text.
  const auto mixtures = parse_mixture_defs(
      R"({"mixture_defs":[{"id":"3","name":"\u6708\u997c","rate":"0.5","total":40},{"id":4,"total":"9"}]})");
  ASSERT_EQ(mixtures.size(), 2u);
  EXPECT_EQ(mixtures[0].id, "3");
  EXPECT_EQ(mixtures[0].name, "月饼");
  EXPECT_EQ(mixtures[0].rate, "0.5");
  EXPECT_EQ(mixtures[0].total, "40");
  EXPECT_EQ(mixtures[1].id, "4");
  EXPECT_EQ(mixtures[1].total, "\"9\"");
}

TEST(Definitions, BadRepliesGiveEmptyTables) {
  // Each reply goes through all four parsers, so one text tests several failures. {"levels":{}}
  // has the wrong container for levels and nodes, and lacks the member that cars and mixtures
  // need.
  for (const char* reply : {"", "not json", "{\"other\":[]}", "{\"levels\":{}}", "{\"car_defs\":[]}"}) {
    SCOPED_TRACE(reply);
    EXPECT_TRUE(parse_car_defs(reply).empty());
    EXPECT_TRUE(parse_levels(reply).empty());
    EXPECT_TRUE(parse_industry_node_defs(reply).empty());
    EXPECT_TRUE(parse_mixture_defs(reply).empty());
  }
}

TEST(Definitions, StartEmpty) {
  const DefinitionTables tables;
  EXPECT_TRUE(tables.car_defs.empty());
  EXPECT_TRUE(tables.levels.empty());
  EXPECT_TRUE(tables.industry_node_defs.empty());
  EXPECT_TRUE(tables.mixture_defs.empty());
}

}  // namespace
}  // namespace railmate
