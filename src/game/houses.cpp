/*
 * Builds house records by joining a building of the player data with its industry definition, and
 * later renews just the harvest time and points from newer buildings. house_record does not apply
 * the listed_as_house test itself.
 */
#include "houses.h"

#include <algorithm>

#include <array>

#include "core/text.h"

namespace railmate {

namespace {

// Passenger kinds that can board at every building.
constexpr std::array<int32_t, 11> kEverywhereKinds{86, 89, 91, 88, 85, 87, 38, 44, 81, 80, 83};

}  // namespace

bool listed_as_house(const Building& building) {
  // With iu 0, a building at pos_x 5 and pos_y 0 is not listed, while one at pos_y 1 is.
  return (building.iu >= 1 && building.pos_x >= 1) || building.pos_y > 0;
}

HouseRecord house_record(const Building& building, const std::vector<IndustryNodeDef>& industries, int definition) {
  HouseRecord house;
  house.building_id = building.id;
  house.harvest_points = building.hc;
  house.harvest_time = building.ht;
  // Without a definition the record keeps its defaults, and cargo_ids stays empty, even of the
  // kinds that board everywhere. Any other value must be a valid position in industries, as it is
  // used unchecked.
  if (definition < 0) return house;
  const IndustryNodeDef& def = industries[definition];
  house.name = def.name;
  house.level = text_to_int(def.level);
  house.capacity = text_to_int(def.capacity);
  house.production_per_hour = static_cast<float>(text_to_int(def.production_rate)) * 60.0f;
  house.industry_index = definition;
  house.cargo_ids.reserve(def.cargo_ids.size() + kEverywhereKinds.size());
  for (const NodeCargo& cargo : def.cargo_ids) house.cargo_ids.push_back(text_to_int(cargo.cargo_def_id));
  house.cargo_ids.insert(house.cargo_ids.end(), kEverywhereKinds.begin(), kEverywhereKinds.end());
  return house;
}

void take_shown_harvest(HouseRecord& house, const std::vector<Building>& buildings) {
  const auto shown = std::find_if(buildings.begin(), buildings.end(),
                                  [&](const Building& building) { return building.id == house.building_id; });
  // A house that is absent from the buildings keeps its last harvest values.
  if (shown == buildings.end()) return;
  house.harvest_time = shown->ht;
  house.harvest_points = shown->hc;
}

void take_shown_harvests(std::vector<HouseRecord>& houses, const std::vector<Building>& buildings) {
  for (HouseRecord& house : houses) take_shown_harvest(house, buildings);
}

}  // namespace railmate
