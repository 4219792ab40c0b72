#include "player_data_loader.h"

#include "core/activity_log.h"
#include "core/clock.h"
#include "core/front_end.h"
#include "session/game_services.h"
#include "session/session.h"
#include "core/threads.h"
#include "level_display.h"

namespace railmate {

namespace {

constexpr int kBlockedAccountExitCode = 4;
constexpr int64_t kMyDataListPauseUs = 1'000;

// What the worker hands back; only the calling thread applies it.
struct LoadResult {
  ParsedPlayerData parsed;
  std::vector<std::string> batches;
};

LoadResult fetch_on_worker(GameServices& worker) {
  LoadResult result;
  result.parsed = parse_player_data(game_call(worker, my_data_list_request()));
  ParsedPlayerData& parsed = result.parsed;
  if (!parsed.parsed || parsed.blocked) return result;
  if (parsed.trs_null) {
    parsed.data.route_trains = parse_route_trains(game_post_once(worker, get_trains_data_request(parsed.data.tok)));
  }
  worker.log.log_line("正在读取玩家火车...(数量多可以能需要久点)");
  result.batches = train_id_batches(parsed.data.route_trains, random_batch_size);
  worker.log.log_line("读取玩家火车完毕!");
  return result;
}

bool same_credentials(const Session& a, const Session& b) {
  return a.openid == b.openid && a.openkey == b.openkey && a.fbuid == b.fbuid && a.fbtok == b.fbtok;
}

void copy_credentials(const Session& from, Session& to) {
  to.openid = from.openid;
  to.openkey = from.openkey;
  to.fbuid = from.fbuid;
  to.fbtok = from.fbtok;
}

void show_player(const ParsedPlayerData& parsed, const std::vector<LevelDef>& levels, PlayerDisplay& display) {
  if (parsed.money) display.money = *parsed.money;
  if (parsed.experience) {
    if (const auto shown = level_display(*parsed.experience, levels)) {
      display.level = shown->level;
      display.experience = shown->experience;
    }
  }
  display.vip_icon_visible = parsed.year_vip;
}

}  // namespace

GameRequest my_data_list_request() {
  GameRequest request;
  request.name = "MyDataList";
  request.body = [](const Session& session) {
    return RequestBody()
        .string("openid", session.openid)
        .string("openkey", session.openkey)
        .string("fbtok", session.fbtok);
  };
  request.pause_us = kMyDataListPauseUs;
  return request;
}

GameRequest get_trains_data_request(std::string tok) {
  GameRequest request;
  request.name = "getTrainsData";
  request.body = [tok = std::move(tok)](const Session& session) {
    return RequestBody()
        .string("openkey", session.openkey)
        .string("tok", tok)
        .string("openid", session.openid)
        .string("fbtok", session.fbtok)
        .number("page", 1);
  };
  return request;
}

bool load_player_data(GameServices& services, const std::vector<LevelDef>& levels, PlayerState& state) {
  // The worker gets its own copy of the session, so a re-open on the worker never races with
  // handlers that run on this thread during the wait.
  const Session before = services.session;
  Session worker_session = before;
  GameServices worker{services.clock, services.http, services.log, services.front_end, services.config,
                      worker_session};
  LoadResult result;
  run_and_wait([&] { result = fetch_on_worker(worker); });

  if (!same_credentials(before, worker_session)) copy_credentials(worker_session, services.session);

  ParsedPlayerData& parsed = result.parsed;
  if (!parsed.parsed) {
    services.log.log_line("读取游戏信息失败, 保留原有数据");
    return false;
  }
  if (parsed.blocked) {
    services.front_end.show_message("此号已经被封! 无法登陆游戏。");
    services.front_end.end_program(kBlockedAccountExitCode);
    return false;
  }
  show_player(parsed, levels, state.display);
  state.clock_offset = static_cast<int32_t>(parsed.data.sync - unix_now(services.clock));
  apply_player_data(state.data, std::move(parsed.data));
  state.train_id_batches = std::move(result.batches);
  return true;
}

}  // namespace railmate
