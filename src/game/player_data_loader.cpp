#include "player_data_loader.h"

#include "core/activity_log.h"
#include "core/clock.h"
#include "core/memory_release.h"
#include "core/threads.h"
#include "level_display.h"
#include "net/body_consumer.h"
#include "session/game_client.h"
#include "session/retry_pause.h"

namespace railmate {

namespace {

constexpr int64_t kMyDataListPauseUs = 1'000;
// Every reply that does not load is asked for again this many times, after the same growing
// pause, before the load gives up: refused, empty (never answered, or too large to take), cut
// short or nested too deep alike.
constexpr int kFailedLoadRetries = 3;
constexpr int64_t kFailedLoadPauseUs = 1'000'000;

// What the load's own client brings back; the calling client takes its credentials after.
struct LoadResult {
  bool stopped = false;
  ParsedPlayerData parsed;
  std::vector<std::string> batches;
};

// A MyDataList reply judged and read while it arrives, on the HTTP client's thread: a megabyte
// that is all but read when its last piece comes and never held whole, while the calling thread
// waits with its event loop running. Handing the pieces over to the waiting thread instead cost
// more than it overlapped: the threads of one process mostly take turns on this short a task.
class PlayerDataReply final : public BodyConsumer {
 public:
  void expect(std::size_t bytes) override { stream.expect(bytes); }
  void take(std::string_view piece) override {
    verdict.feed(piece);
    stream.feed(piece);
  }

  ReplyVerdict verdict;
  PlayerDataStream stream;
};

// MyDataList until a reply loads or the retries are used up; nullopt when stopped.
std::optional<ParsedPlayerData> fetch_player_data(GameClient& client) {
  RetryPause pause(kFailedLoadPauseUs);
  for (int retry = 0;; ++retry) {
    if (client.stopped()) return std::nullopt;
    PlayerDataReply reply;
    const bool answered = client.post_streamed(my_data_list_request(), reply);
    const bool accepted = client.reply_ok(answered ? reply.verdict : ReplyVerdict{});
    if (client.stopped()) return std::nullopt;  // the reply may be cut short by the stop
    ParsedPlayerData parsed = accepted ? reply.stream.finish() : ParsedPlayerData{};
    if (parsed.parsed || retry == kFailedLoadRetries) return parsed;
    client.log().log_line("读取游戏信息失败, 重试");
    if (pause.after_failure(client.clock()) == WaitResult::Stopped) return std::nullopt;
  }
}

LoadResult fetch_and_read(GameClient& client) {
  LoadResult result;
  std::optional<ParsedPlayerData> fetched = fetch_player_data(client);
  if (!fetched) {
    result.stopped = true;
    return result;
  }
  result.parsed = std::move(*fetched);
  ParsedPlayerData& parsed = result.parsed;
  if (!parsed.parsed || parsed.blocked) return result;
  if (parsed.trs_null) {
    const std::string trains = client.post_once(get_trains_data_request(parsed.data.tok));
    // Read whole, so on a worker: the calling thread keeps handling events meanwhile.
    if (run_and_wait(client.clock(), [&] { parsed.data.route_trains = parse_route_trains(trains); }) ==
        WaitResult::Stopped) {
      result.stopped = true;
      return result;
    }
  }
  client.log().log_line("正在读取玩家火车...(数量多可以能需要久点)");
  result.batches = train_id_batches(parsed.data.route_trains, random_batch_size);
  client.log().log_line("读取玩家火车完毕!");
  result.stopped = client.stopped();
  return result;
}

void show_player(const ParsedPlayerData& parsed, const std::vector<LevelDef>& levels, PlayerDisplay& display) {
  // Values that the reply lacks leave their texts as they are; the VIP icon is set each time.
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
  // The lambda owns tok, because it can run after this function has returned. The other
  // credentials come from the session it is given.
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

LoadOutcome load_player_data(GameClient& game, const std::vector<LevelDef>& levels, PlayerState& state) {
  GameClient copy = game.worker_copy();
  LoadResult result = fetch_and_read(copy);
  game.adopt_credentials(copy);
  if (result.stopped) return LoadOutcome::Stopped;

  ParsedPlayerData& parsed = result.parsed;
  if (!parsed.parsed) {
    game.log().log_line("读取游戏信息失败, 保留原有数据");
    return LoadOutcome::Failed;
  }
  if (parsed.blocked) return LoadOutcome::Blocked;
  show_player(parsed, levels, state.display);
  state.clock_offset = static_cast<int32_t>(parsed.data.sync - unix_now(game.clock()));
  apply_player_data(state.data, std::move(parsed.data));
  state.train_id_batches = std::move(result.batches);
  release_free_memory();
  return LoadOutcome::Loaded;
}

}  // namespace railmate
