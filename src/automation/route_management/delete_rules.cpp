/*
 * Weighs one route against the limits on idle days, capacity and friends, and lets it go when all
 * three agree.
 */
#include "delete_rules.h"

#include "core/text.h"
#include "deletable_routes.h"

namespace railmate {

namespace {

constexpr double kSecondsPerDay = 86400.0;

bool idle_long_enough(const DeleteRules& rules, const LeaveTarget& route, int64_t game_now) {
  if (!rules.days_on || rules.days == 0) return true;
  // The last departure as the table shows it: the game keeps it as a 32-bit number.
  const int64_t last = static_cast<int32_t>(route.ldo);
  // The division is in floating point, so part days count: with days = 3, a gap of 259200 seconds
  // passes and 259199 does not.
  return static_cast<double>(game_now - last) / kSecondsPerDay >= rules.days;
}

bool few_friends(const DeleteRules& rules, std::string_view friends_count) {
  if (!rules.friends_on) return true;
  const auto slash = friends_count.find('/');
  // "7/20" is read as 7 and compared with the limit; a text without a slash passes whatever the
  // limit is.
  return slash == std::string_view::npos || text_to_int(friends_count.substr(0, slash)) <= rules.friends;
}

}  // namespace

bool rules_allow_leaving(const DeleteRules& rules, const LeaveTarget& route, std::string_view capacity,
                         std::string_view friends_count, int64_t game_now) {
  const bool small = !rules.capacity_on || text_to_int(capacity) <= rules.capacity;
  return idle_long_enough(rules, route, game_now) && small && few_friends(rules, friends_count);
}

}  // namespace railmate
