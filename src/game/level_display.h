#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definitions.h"

namespace railmate {

// The level and experience texts for experience `exp`; nullopt when no level of the table lies
// above it (the boxes then keep their text).
struct LevelDisplay {
  std::string level;
  std::string experience;
};
std::optional<LevelDisplay> level_display(std::string_view exp, const std::vector<LevelDef>& levels);

}  // namespace railmate
