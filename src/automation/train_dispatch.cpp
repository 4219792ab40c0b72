#include "train_dispatch.h"

#include <algorithm>
#include <map>

#include "core/clock.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "core/unicode_escapes.h"
#include "game_tables.h"
#include "platform_entries.h"
#include "play_events.h"
#include "play_state.h"
#include "session/game_client.h"

namespace railmate {

// The body is a function of the session: fbtok, openid and openkey come from the session it is
// called with, while tok, ct and pl are fixed here. The lambda owns its copies, so the request may
// outlive the caller's values.
GameRequest local_dispatch_request(std::string tok, int32_t ltid, RequestBody ct, std::vector<std::string> pl) {
  GameRequest request;
  request.name = "LocTrainDispatch";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), ltid, ct = std::move(ct), pl = std::move(pl)](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .object("ct", ct)
        .string("openid", s.openid)
        .string("tok", tok)
        .number("ltid", ltid)
        .string("openkey", s.openkey)
        .string_array("pl", pl);
  };
  return request;
}

// Copies id and oid out of the train instead of keeping the reference, so a later rebuild of the
// train list cannot affect the request. ct counts the passengers who leave; pl lists those who
// stay.
GameRequest route_dispatch_request(std::string tok, const TrainRecord& train, int32_t lts, RequestBody ct,
                                   std::vector<std::string> pl) {
  GameRequest request;
  request.name = "TrainDispatch";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), sid = train.id, oid = train.oid, lts, ct = std::move(ct),
                  pl = std::move(pl)](const Session& s) {
    return RequestBody()
        .string_array("pl", pl)
        .string("fbtok", s.fbtok)
        .number("sid", sid)
        .string("tok", tok)
        .object("ct", ct)
        .number("oid", oid)
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .number("lts", lts);
  };
  return request;
}

std::optional<DispatchReply> read_dispatch_reply(const std::string& reply) {
  const auto parsed = parse_json(reply);
  if (reply.find("{\"res\":0") == std::string::npos || !parsed) return std::nullopt;
  DispatchReply read;
  const std::string las = text_between(reply, "\"las\":", ",");
  read.las = text_to_int(las);
  read.exp = truncate_to_int64(text_to_number(text_between(reply, "\"exp\":", ",")));
  read.coins = truncate_to_int64(text_to_number(text_between(reply, "\"cash\":", ",")));
  if (const boost::json::value* arr_here = json_member(&*parsed, "arr_here")) {
    read.arr_here = json_text_of(arr_here);
    read.back_in_seconds = truncate_to_int64(text_to_number(*read.arr_here) - text_to_number(las));
  }
  return read;
}

void dispatch_train(DispatchContext& context, TrainRecord& train) {
  PlayerData& player = context.player;
  const std::size_t waiting = std::min(player.platform_codes.size(), player.platform_marks.size());
  const bool full = static_cast<int64_t>(waiting) >= platform_capacity(player);
  if (static_cast<int64_t>(waiting) < train.capacity && !full) return;

  const std::size_t load = full ? waiting : static_cast<std::size_t>(train.capacity);
  std::map<int32_t, int64_t> counts;  // ascending codes, as ct lists them
  for (std::size_t i = 0; i < load; ++i) ++counts[player.platform_codes[i]];
  RequestBody ct;
  for (const auto& [code, count] : counts) ct.number(std::to_string(code), count);
  std::vector<std::string> pl = platform_entries(player);
  pl.erase(pl.begin(), pl.begin() + static_cast<std::ptrdiff_t>(load));

  GameClient& game = context.game;
  const GameRequest request =
      train.oid < 1 ? local_dispatch_request(player.tok, train.id, std::move(ct), std::move(pl))
                    : route_dispatch_request(player.tok, train, player.sync, std::move(ct), std::move(pl));
  const std::string reply = utf8_to_local(game.post_once(request));
  const std::optional<DispatchReply> accepted = read_dispatch_reply(reply);
  if (!accepted) {
    // Refused, or cut short so that nobody knows: the passengers stay in the program's copy, and
    // a platform update the game refuses because of them brings the game's platform back.
    game.reply_ok(reply);
    return;
  }
  if (accepted->las != 0) player.las = accepted->las;
  player.platform_codes.erase(player.platform_codes.begin(), player.platform_codes.begin() + load);
  player.platform_marks.erase(player.platform_marks.begin(), player.platform_marks.begin() + load);

  context.tables.boxes.one_fewer_waiting();
  const int32_t sent = ++game.session().sent_count;
  TrainDispatched dispatched;
  dispatched.train_name = train.name;
  dispatched.kind = train.car_index;
  dispatched.exp = accepted->exp;
  dispatched.coins = accepted->coins;
  context.state.add_to_totals(dispatched.exp, dispatched.coins);
  if (!accepted->arr_here) {
    dispatched.to_friend = true;
    dispatched.friend_name = route_friend_name(game, player.tok, train.oid);
    train.arr_here = "null";
    train.arr_or = "0";
  } else {
    train.arr_here = *accepted->arr_here;
    dispatched.back_in_seconds = accepted->back_in_seconds;
  }
  emit context.events.train_dispatched(dispatched);
  if (context.dispatch_limit > 0 && sent >= context.dispatch_limit && context.hangup_timer != nullptr) {
    context.hangup_timer->stop();
    emit context.events.attention_needed({.kind = Attention::DispatchLimitReached, .message = {}});
  }
}

// Each remainder is taken before dividing by the next unit: 172399 gives 1, 23, 53 and 19. Parts
// of 0 are skipped, so 3601 reads "1小时1秒"; a negative time gives the empty text.
std::string duration_text(int64_t seconds) {
  const struct {
    int64_t value;
    const char* unit;
  } parts[] = {
      {seconds / 86400, "天"},
      {seconds % 86400 / 3600, "小时"},
      {seconds % 3600 / 60, "分钟"},
      {seconds % 60, "秒"},
  };
  std::string text;
  for (const auto& part : parts) {
    if (part.value > 0) text += std::to_string(part.value) + part.unit;
  }
  return text;
}

// Takes two requests: the route's details give the first id in fbuids, then that id's profile
// gives the name. tok is captured by reference, so the details request must not be kept beyond
// this call.
std::string route_friend_name(GameClient& game, const std::string& tok, int32_t oid) {
  if (oid <= 0) return {};
  GameRequest details;
  details.name = "TrainDetailsList";
  details.body = [&tok, oid](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .string("tok", tok)
        .number_list("oids", std::to_string(oid));
  };
  const std::string friend_id = text_between(game.post_once(details), "\"fbuids\":[\"", "\"");
  // Escapes are decoded before the search, so the name comes out as readable text.
  return text_between(decode_unicode_escapes(game.post_once(profiles_list_request(friend_id))), "\"name\":\"", "\"");
}

}  // namespace railmate
