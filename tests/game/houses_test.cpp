/*
 * Checks which buildings count as houses, going by their iu and position, and what a house record
 * holds with and without an industry definition.
 */
#include <gtest/gtest.h>

#include "game/houses.h"
#include "house_fixture.h"

namespace railmate {
namespace {

using testing_support::building;
using testing_support::kIndustries;

TEST(Houses, WhichBuildingsAreHouses) {
  struct Case {
    int32_t iu, x, y;
    bool listed;
  };
  // With iu 0, position 0,5 is listed and 3,0 is not; with iu 1, 1,0 is listed and 0,0 is not. So
  // neither iu nor a nonzero x decides alone.
  for (const Case& c : {Case{0, 0, 5, true}, Case{1, 0, 0, false}, Case{1, 1, 0, true}, Case{0, 3, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.iu << " " << c.x << "," << c.y);
    EXPECT_EQ(listed_as_house(building(1, 20, 0, c.iu, c.x, c.y)), c.listed);
  }
}

TEST(Houses, RecordFromTheDefinitionOrOnlyTheBuilding) {
  Building b = building(7, 20, 12, 1, 3, 4);
  b.ht = 1700000000;
  const HouseRecord house = house_record(b, kIndustries, 0);
  EXPECT_EQ(house.name, "小屋");
  EXPECT_EQ(house.level, 2);
  EXPECT_EQ(house.capacity, 6);
  EXPECT_FLOAT_EQ(house.production_per_hour, 120);
  EXPECT_EQ(house.industry_index, 0);
  EXPECT_EQ(house.cargo_ids, (std::vector<int32_t>{30, 86, 89, 91, 88, 85, 87, 38, 44, 81, 80, 83}));
  // Index -1 picks no definition: id, harvest points and harvest time still come from the
  // building, while the name and cargo list stay empty.
  const HouseRecord unknown = house_record(b, kIndustries, -1);
  EXPECT_EQ(unknown.building_id, 7);
  EXPECT_EQ(unknown.harvest_points, 12);
  EXPECT_EQ(unknown.harvest_time, 1700000000);
  EXPECT_EQ(unknown.name, "");
  EXPECT_TRUE(unknown.cargo_ids.empty());
}

}  // namespace
}  // namespace railmate
