#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace railmate {

// One of the player's houses with what its industry definition says about it.
struct HouseRecord {
  int32_t building_id = 0;
  std::string name;  // of the definition; empty, like the fields below, when the kind is unknown
  int32_t level = 0;
  int32_t harvest_points = 0;  // the building's hc
  int32_t capacity = 0;
  float production_per_hour = 0;  // the definition's production_rate × 60
  int32_t harvest_time = 0;       // the building's ht, a game-server time
  int industry_index = -1;        // of the definition in the industry table; -1 when none
  std::vector<int32_t> cargo_ids;
};

// How the priority lists name a house: "面包房Lv3".
std::string house_item_text(const HouseRecord& house);

}  // namespace railmate
