#pragma once

#include <cstdint>
#include <string>

#include "session/game_api.h"
#include "session/player_data.h"
#include "train_record.h"

namespace railmate {

class GameClient;
struct GameTables;

// What dispatches add up to, shown in the group 统计, and the hang-up's stop at the limit.
struct DispatchTotals {
  std::string exp_total = "-";    // 标签_EXP: experience earned; "-" reads as 0
  std::string coins_total = "-";  // 标签_金币: coins earned
  bool limit_reached = false;     // the hang-up timer's period is set to 0: it stops after this cycle
};

// What a dispatch reads and changes besides the train.
struct DispatchContext {
  GameClient& game;
  PlayerData& player;  // platform, las, sync, tok
  GameTables& tables;  // the waiting count and its box
  DispatchTotals& totals;
  int32_t dispatch_limit = 0;  // 自动发送_Time read as an integer; 0 or less: no limit
};

// Sends `train` with its load from the front of the platform: the train's capacity, or everybody
// on a full platform; does nothing when neither is there. The passengers leave the program's
// copy of the platform once the request is sent, whatever the game answers. On success: the
// log line, the totals, sent_count, the waiting count and the train's arrival.
void dispatch_train(DispatchContext& context, TrainRecord& train);

// "1天23小时53分钟19秒"; each part only when above 0, so 0 gives the empty text.
std::string duration_text(int64_t seconds);

// The name of the first friend on route `oid`; empty when the route or the name is unknown.
std::string route_friend_name(GameClient& game, const std::string& tok, int32_t oid);

GameRequest local_dispatch_request(std::string tok, int32_t ltid, RequestBody ct, std::vector<std::string> pl);
GameRequest route_dispatch_request(std::string tok, const TrainRecord& train, int32_t lts, RequestBody ct,
                                   std::vector<std::string> pl);

}  // namespace railmate
