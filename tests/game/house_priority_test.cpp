/*
 * Tests two lists of houses, the chosen ones in the user's order and the others, and the visiting
 * order built from them. The first refresh restores saved building ids; later ones keep the
 * present arrangement and bring it in line with the current houses. rebuild_house_order then gives
 * positions in the house vector it is handed, chosen houses first. Rows, building ids and those
 * positions are three different numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/house_priority.h"

namespace railmate {
namespace {

HouseRecord house(int32_t id, const std::string& name, int32_t level) {
  HouseRecord record;
  record.building_id = id;
  record.name = name;
  record.level = level;
  return record;
}

std::vector<std::string> texts(const ItemListModel& list) {
  std::vector<std::string> out;
  for (const ListItem& item : list.items()) out.push_back(item.text);
  return out;
}

const std::vector<HouseRecord> kHouses{house(11, "面包房", 3), house(12, "小屋", 1), house(13, "农场", 2),
                                       house(14, "渔村", 1)};

TEST(HousePriority, RestoresTheSavedOrderOnceAndSkipsAVanishedHouse) {
  HousePriority priority;
  // 99 belongs to no house and is dropped without disturbing the order of 13 and 11.
  priority.refresh(kHouses, {13, 11, 99});
  EXPECT_EQ(texts(priority.chosen()), (std::vector<std::string>{"农场Lv2", "面包房Lv3"}));
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"小屋Lv1", "渔村Lv1"}));
  // These are positions in kHouses: 13 is at 2 and 11 at 0, then the others, 12 at 1 and 14 at 3.
  EXPECT_EQ(rebuild_house_order(priority, kHouses), (std::vector<int>{2, 0, 1, 3}));
  EXPECT_EQ(priority.chosen_ids(), (std::vector<int32_t>{13, 11}));

  // Later refreshes keep the user's arrangement whatever the setting says.
  priority.refresh(kHouses, {12});
  // The new setting names 12, but the first refresh has already used up the saved order.
  EXPECT_EQ(texts(priority.chosen()), (std::vector<std::string>{"农场Lv2", "面包房Lv3"}));
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"小屋Lv1", "渔村Lv1"}));
}

TEST(HousePriority, FollowsTheHousesWhenTheListChanges) {
  HousePriority priority;
  priority.refresh(kHouses, {13, 11});
  // 面包房 went up a level, 小屋 was replaced by a new building, the order changed.
  const std::vector<HouseRecord> later{house(14, "渔村", 1), house(13, "农场", 2), house(11, "面包房", 4),
                                       house(21, "小屋", 2)};
  priority.refresh(later, {});
  // 面包房 stays chosen although its level, and with it its text, has changed, so entries can't be
  // matched by their text.
  EXPECT_EQ(texts(priority.chosen()), (std::vector<std::string>{"农场Lv2", "面包房Lv4"}));
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"渔村Lv1", "小屋Lv2"}));
  // The same arrangement gives new positions because the houses moved: 13 is now at 1, 11 at 2, 14
  // at 0 and the new 21 at 3.
  EXPECT_EQ(rebuild_house_order(priority, later), (std::vector<int>{1, 2, 0, 3}));
}

TEST(HousePriority, HouseOrderFallsBackToHouseOrderWhenListsMissAHouse) {
  HousePriority priority;
  priority.refresh(kHouses, {12});
  std::vector<HouseRecord> more = kHouses;
  more.push_back(house(15, "新房", 1));  // not yet in the lists
  // With 12 chosen the order would start with 1. One house unknown to the lists is enough to drop
  // the arrangement and return the plain order, so that no house is left out.
  EXPECT_EQ(rebuild_house_order(priority, more), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(rebuild_house_order(HousePriority(), {}).empty());
}

TEST(HousePriority, ButtonsMoveHousesBetweenTheListsAndTheOrderFollows) {
  HousePriority priority;
  priority.refresh(kHouses, {});

  // Rows refer to the others list as it stands at the time of the call. Once 农场 has left, 面包房 is
  // still at row 0.
  EXPECT_TRUE(priority.choose(2));  // 农场
  EXPECT_TRUE(priority.choose(0));  // 面包房
  EXPECT_EQ(texts(priority.chosen()), (std::vector<std::string>{"农场Lv2", "面包房Lv3"}));
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"小屋Lv1", "渔村Lv1"}));
  EXPECT_EQ(rebuild_house_order(priority, kHouses), (std::vector<int>{2, 0, 1, 3}));

  // A removed house goes to the end of the others.
  EXPECT_TRUE(priority.unchoose(0));
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"小屋Lv1", "渔村Lv1", "农场Lv2"}));
  // 农场, at position 2, now comes last because the order follows the others list and not the house
  // vector.
  EXPECT_EQ(rebuild_house_order(priority, kHouses), (std::vector<int>{0, 1, 3, 2}));

  EXPECT_TRUE(priority.choose(1));
  EXPECT_TRUE(priority.unchoose_all());
  EXPECT_EQ(texts(priority.chosen()), std::vector<std::string>{});
  // 面包房 and 渔村 were the chosen ones; they are added behind the others in their chosen order.
  EXPECT_EQ(texts(priority.others()), (std::vector<std::string>{"小屋Lv1", "农场Lv2", "面包房Lv3", "渔村Lv1"}));
  EXPECT_EQ(priority.chosen_ids(), std::vector<int32_t>{});
}

TEST(HousePriority, ButtonsWithoutASelectionChangeNothing) {
  HousePriority priority;
  priority.refresh(kHouses, {12});
  // Three houses are left in the others list and one is chosen, so 3 and 1 are the first rows past
  // the end. -1 stands for no selection.
  for (int row : {-1, 3, 99}) EXPECT_FALSE(priority.choose(row)) << row;
  for (int row : {-1, 1}) EXPECT_FALSE(priority.unchoose(row)) << row;
  EXPECT_TRUE(priority.unchoose_all());
  // The return value tells whether anything moved: the first call empties the chosen list, and the
  // second finds nothing to do.
  EXPECT_FALSE(priority.unchoose_all());
  EXPECT_EQ(priority.others().size(), 4);
}

}  // namespace
}  // namespace railmate
