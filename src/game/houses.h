#pragma once

#include <string>
#include <vector>

#include "definitions.h"
#include "house_record.h"
#include "session/player_data.h"

namespace railmate {

// Whether a building counts as a house: in use and placed right of the origin, or placed below.
bool listed_as_house(const Building& building);

// The house as its definition (at `definition`, -1 when its kind is unknown) describes it; the
// eleven passenger kinds that every house can give follow the definition's own.
HouseRecord house_record(const Building& building, const std::vector<IndustryNodeDef>& industries, int definition);

// The harvest times and points of `buildings` (a fresh player-data read) into the houses' records:
// the game counts a house's ready passengers from the harvest time the last read showed, and takes
// a harvest report only as one point more than it holds.
void take_shown_harvest(HouseRecord& house, const std::vector<Building>& buildings);
void take_shown_harvests(std::vector<HouseRecord>& houses, const std::vector<Building>& buildings);

}  // namespace railmate
