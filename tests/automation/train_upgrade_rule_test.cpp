/*
 * Two table-driven checks of the upgrade rule, with no session or game reply involved. The first
 * fills a TrainRecord and asks selected_for_upgrade whether it qualifies for the target kind; the
 * second asks upgrade_target_fits whether that kind can replace the train's load and speed.
 */
#include <gtest/gtest.h>

#include "automation/train_upgrade_rule.h"

namespace railmate {
namespace {

TEST(TrainUpgradeRule, WhichTrainsThePassSelects) {
  struct Case {
    const char* what;
    const char* name;
    int32_t oid;
    int32_t sidx;
    TrainUpgradeSwitches switches;
    bool selected;
  };
  const TrainUpgradeSwitches on{true, true, false};
  // Judging by the rows, the three switches turn upgrading on, spare the new kinds and include
  // friends' trains.
  const Case cases[] = {
      {"a route train of another kind", "蒸汽", 900, 0, on, true},
      {"switched off", "蒸汽", 900, 0, {false, true, false}, false},
      {"a local train never", "蒸汽", 0, 0, on, false},
      {"already the target kind", "快车", 900, 0, on, false},
      {"升级新 leaves new kinds alone", "新蒸汽", 900, 0, on, false},
      {"升级新 off lets them go", "新蒸汽", 900, 0, {true, false, false}, true},
      {"a friend's train without 包括好友", "蒸汽", 900, 3, on, false},
      {"a friend's train with 包括好友", "蒸汽", 900, 3, {true, true, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainRecord train;
    train.name = c.name;
    train.oid = c.oid;
    train.sidx = c.sidx;
    EXPECT_EQ(selected_for_upgrade(train, c.switches, "快车"), c.selected);
  }
}

TEST(TrainUpgradeRule, TheTargetMustCarryAndRunAtLeastAsMuch) {
  CarDef target;
  target.max_cars = "5";
  target.capacity_bonus = "10";
  target.kph = "80";
  struct Case {
    int32_t capacity;
    int32_t speed;
    bool fits;
  };
  // Five cars at 10 each carry 50, and both limits are inclusive: 50 at speed 80 fits, while 51 or
  // 81 alone refuses.
  for (const Case& c : {Case{50, 80, true}, Case{36, 40, true}, Case{51, 40, false}, Case{36, 81, false}}) {
    SCOPED_TRACE(testing::Message() << c.capacity << " " << c.speed);
    EXPECT_EQ(upgrade_target_fits(target, c.capacity, c.speed), c.fits);
  }
}

}  // namespace
}  // namespace railmate
