#pragma once

#include <string>

#include "session/game_api.h"

namespace railmate {

// The mid-autumn event's requests, all through the bytes exchange; `tok` is the player data's.
GameRequest moon_cake_request(std::string tok, std::string fbuid);  // getMoonCake: one friend's rabbit
GameRequest mixture_data_request(std::string tok);                  // getMixtureData: the counts
GameRequest mixture_request(std::string tok);                       // doMixture: one mooncake

}  // namespace railmate
