#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collection_kind.h"
#include "session/player_data.h"

namespace railmate {

// The player's state that the feature code reads after a load.
struct PlayerState {
  PlayerData data;
  int32_t clock_offset = 0;  // seconds the game server's clock runs ahead of unix_now
  std::vector<std::string> train_id_batches;
  PlayerDisplay display;
  std::vector<CollectionKind> collection_progress;  // one entry per collection kind once hasCollect has been read
};

}  // namespace railmate
