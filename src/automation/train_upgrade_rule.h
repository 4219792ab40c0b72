#pragma once

#include <string_view>

#include "game/definitions.h"
#include "train_record.h"

namespace railmate {

// The switches of the automatic train upgrade.
struct TrainUpgradeSwitches {
  bool auto_upgrade = false;     // 自动升级
  bool skip_new_kinds = true;    // 升级新: kinds named "新…" are left alone
  bool include_friends = false;  // 包括好友: friends' trains (non-zero sidx) too
};

// Whether the upgrade pass asks to upgrade `train` to the kind named `target_kind`: route trains
// only, not already of that kind, and as the switches say.
bool selected_for_upgrade(const TrainRecord& train, const TrainUpgradeSwitches& switches, std::string_view target_kind);

// Whether `target` carries at least `capacity` passengers and runs at least `speed`.
bool upgrade_target_fits(const CarDef& target, int32_t capacity, int32_t speed);

}  // namespace railmate
