#include "level_display.h"

#include <cstdint>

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
      // In 64 bits: the table comes from outside and may hold the lowest 32-bit level.
      const int64_t shown_level = int64_t{text_to_int(level.level)} - 1;
      return LevelDisplay{std::to_string(shown_level), std::string(exp) + "/" + level.exp};
    }
  }
  return std::nullopt;
}

}  // namespace railmate
