#pragma once

#include <cstdint>
#include <string_view>

namespace railmate {

struct LeaveTarget;

// The three rules of 删除规定线路. A rule whose box is unticked always passes; with none ticked
// every deletable route is left.
struct DeleteRules {
  bool days_on = false;  // 选择框13: not departed for at least `days` days (编辑框3)
  int days = 0;
  bool capacity_on = false;  // 选择框15: capacity not above `capacity` (编辑框5)
  int capacity = 0;
  bool friends_on = false;  // 选择框14: friends on the route not above `friends` (编辑框4)
  int friends = 0;
};

// Whether a deletable route is left under `rules`: its train, its 载客量 and 线路数 cells, and
// the game's time now.
bool rules_allow_leaving(const DeleteRules& rules, const LeaveTarget& route, std::string_view capacity,
                         std::string_view friends_count, int64_t game_now);

}  // namespace railmate
