/*
 * Finds the level for an experience text from the first table entry whose threshold lies above it,
 * which needs a table in rising order.
 */
#include "level_display.h"

#include "core/text.h"

namespace railmate {

namespace {

constexpr double kLastLevelExperience = 21000000;

}  // namespace

std::optional<LevelDisplay> level_display(std::string_view exp, const std::vector<LevelDef>& levels) {
  if (text_to_number(exp) >= kLastLevelExperience) return LevelDisplay{"61", std::string(exp) + "/满级"};
  const double experience = text_to_number(exp);
  for (const LevelDef& level : levels) {
    if (text_to_number(level.exp) > experience) {
      // An exp of "150" that stops at level 3 with threshold "300" gives "2" and "150/300".
      return LevelDisplay{std::to_string(text_to_int(level.level) - 1), std::string(exp) + "/" + level.exp};
    }
  }
  return std::nullopt;
}

}  // namespace railmate
