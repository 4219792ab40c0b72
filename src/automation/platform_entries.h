#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/player_data.h"

namespace railmate {

// One passenger as the game's platform lists it: the code, "|" and the mark ("35|0").
std::string platform_entry(int32_t code, std::string_view mark);

// The platform of the player's data as entries, in platform order.
std::vector<std::string> platform_entries(const PlayerData& player);

// The entries as the JSON array sent in pl, ["35|0","81|1"], escaped as the body writer escapes
// them: the bytes a signal covers.
std::string platform_array_text(const std::vector<std::string>& entries);

// Passengers the station's platform holds: 8 for each station level.
int64_t platform_capacity(const PlayerData& player);

// Whether `code` is among the wanted codes (",code," pieces).
bool code_wanted(std::string_view wanted_codes, int32_t code);

}  // namespace railmate
