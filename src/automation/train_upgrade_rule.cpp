/*
 * Decides which trains an upgrade pass picks and whether a kind is at least as good as the present
 * one.
 */
#include "train_upgrade_rule.h"

#include "core/text.h"

namespace railmate {

namespace {

constexpr double kEpsilon = 0.0000001;
constexpr std::string_view kNewKindPrefix = "新";

}  // namespace

bool selected_for_upgrade(const TrainRecord& train, const TrainUpgradeSwitches& switches,
                          std::string_view target_kind) {
  // Local trains have oid 0 and are excluded here.
  if (!switches.auto_upgrade || train.oid <= 0 || train.name == target_kind) return false;
  if (switches.skip_new_kinds && train.name.starts_with(kNewKindPrefix)) return false;
  return switches.include_friends || train.sidx == 0;
}

// Equal values fit; the small margin absorbs rounding in the double comparison.
bool upgrade_target_fits(const CarDef& target, int32_t capacity, int32_t speed) {
  if (car_capacity(target) < capacity - kEpsilon) return false;
  return text_to_number(target.kph) >= speed - kEpsilon;
}

}  // namespace railmate
