#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/game_api.h"
#include "session/player_data.h"
#include "train_record.h"

namespace railmate {

class ClockTimer;
class GameClient;
class PlayEvents;
class PlayState;
struct GameTables;

// What a dispatch reads and changes besides the train.
struct DispatchContext {
  GameClient& game;
  PlayerData& player;  // platform, las, sync, tok
  GameTables& tables;  // the waiting count and its box
  PlayState& state;    // the totals of 统计
  PlayEvents& events;  // told of the dispatch and of the limit reached
  int32_t dispatch_limit = 0;  // 自动发送_Time read as an integer; 0 or less: no limit
  // 时钟_挂机, stopped when sent_count reaches the limit: the hang-up ends after the current cycle
  // while its button still reads "取消挂机". Null: nothing to stop.
  ClockTimer* hangup_timer = nullptr;
};

// What the game's answer to a dispatch tells, once it is an accepted reply.
struct DispatchReply {
  int32_t las = 0;  // the game's time of the dispatch; 0 when the reply leaves it out
  int64_t exp = 0;
  int64_t coins = 0;
  std::optional<std::string> arr_here;  // the arrival as the reply writes it; none: to a friend
  int64_t back_in_seconds = 0;          // arr_here - las
};

// Nullopt unless the reply is JSON that begins as an accepted one: refused or cut short.
std::optional<DispatchReply> read_dispatch_reply(const std::string& reply);

// Sends `train` with its load from the front of the platform: the train's capacity, or everybody
// on a full platform; does nothing when neither is there. The passengers leave the program's
// copy of the platform once the request is sent, whatever the game answers. On success: the
// event, the totals, sent_count, the waiting count, the train's arrival and the stop at the limit.
void dispatch_train(DispatchContext& context, TrainRecord& train);

// "1天23小时53分钟19秒"; each part only when above 0, so 0 gives the empty text.
std::string duration_text(int64_t seconds);

// The name of the first friend on route `oid`; empty when the route or the name is unknown.
std::string route_friend_name(GameClient& game, const std::string& tok, int32_t oid);

GameRequest local_dispatch_request(std::string tok, int32_t ltid, RequestBody ct, std::vector<std::string> pl);
GameRequest route_dispatch_request(std::string tok, const TrainRecord& train, int32_t lts, RequestBody ct,
                                   std::vector<std::string> pl);

}  // namespace railmate
