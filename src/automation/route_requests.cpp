/*
 * Fetches the route requests waiting for the player and, with auto accept on, confirms them in a
 * single post. check_route_requests stores what it parsed in the player's state, and
 * accept_route_requests reads it from there, so the check has to come first. Each confirmed route
 * in the reply that has a friend id then raises an event with that friend's name.
 */
#include "route_requests.h"

#include "core/activity_log.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "core/unicode_escapes.h"
#include "game/friends.h"
#include "play_events.h"
#include "play_state.h"
#include "session/game_client.h"
#include "session/player_data.h"

namespace railmate {

namespace {

std::vector<RouteRequest> pending_requests(const boost::json::value& reply) {
  const boost::json::value* reqs = json_member(&reply, "reqs");
  return records_of<RouteRequest>(reqs == nullptr ? nullptr : reqs->if_array(), [](const boost::json::value& req) {
    return RouteRequest{json_unquoted(json_member(&req, "id")), json_unquoted(json_member(&req, "efbuid")),
                        json_unquoted(json_member(&req, "oid"))};
  });
}

// Ids 7 and 9 become "7,9", the list posted as aids. No requests give an empty text, which
// accept_route_requests takes as nothing to do.
std::string joined_ids(const std::vector<RouteRequest>& requests) {
  std::string ids;
  for (const RouteRequest& request : requests) {
    if (!ids.empty()) ids += ',';
    ids += request.id;
  }
  return ids;
}

// The friend of one confirmed route, an element of trs: its first fbuid without quotes; "null"
// when it has none.
std::string first_fbuid(const boost::json::value& train) {
  const boost::json::value* fbuids = json_member(&train, "fbuids");
  const boost::json::array* ids = fbuids == nullptr ? nullptr : fbuids->if_array();
  // A JSON null as the first element is written as the same word, so the caller's one comparison
  // skips both cases.
  if (ids == nullptr || ids->empty()) return "null";
  return strip_quotes(json_text(ids->front()));
}

}  // namespace

void check_route_requests(RouteRequestContext& context) {
  GameClient& game = context.game;
  // tok is copied, so the body callback does not depend on the player's state staying unchanged.
  const std::string tok = context.player.tok;
  GameRequest request;
  request.name = "getPendingStops";
  request.transport = GameTransport::Timed;
  request.body = [&tok](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .string("tok", tok)
        .string("openkey", s.openkey)
        .string("openid", s.openid);
  };
  const std::string reply = utf8_to_local(game.post_once(request));
  const auto parsed = parse_json(reply);
  if (!parsed) return;
  // The value is compared as unquoted text, so 0 and "0" both pass. On any other value the
  // requests stored earlier stay as they were.
  if (json_unquoted(json_member(&*parsed, "res")) != "0") {
    game.reply_ok(reply);
    return;
  }
  // This replaces the whole list, so requests missing from the new reply disappear, and it must
  // happen before accept_route_requests reads the ids.
  context.player.route_requests = pending_requests(*parsed);
  if (context.auto_accept) {
    accept_route_requests(context);
  } else if (!context.player.route_requests.empty()) {
    // Only a log line is written: nothing is posted, and the requests stay in the player's state.
    game.log().log_line("你没有开启自动确认线路，自动取消确认。");
  }
}

void accept_route_requests(RouteRequestContext& context) {
  const std::string ids = joined_ids(context.player.route_requests);
  if (ids.empty()) return;
  GameClient& game = context.game;
  const std::string tok = context.player.tok;
  GameRequest request;
  request.name = "TrainsRequestProcess";
  request.transport = GameTransport::Timed;
  request.body = [&tok, &ids](const Session& s) {
    return RequestBody()
        .string("tok", tok)
        .number_list("aids", ids)
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .string("fbtok", s.fbtok);
  };
  const auto parsed = parse_json(utf8_to_local(game.post_once(request)));
  if (!parsed) return;
  const boost::json::value* res = json_member(&*parsed, "res");
  if (res == nullptr || json_number(res) != 0) return;  // refused: nothing was confirmed
  const boost::json::value* trs = json_member(&*parsed, "trs");
  // Without a trs array there is nothing to announce, although the game accepted the post.
  if (trs == nullptr || !trs->is_array()) return;
  for (const boost::json::value& train : trs->get_array()) {
    const std::string uid = first_fbuid(train);
    if (uid == "null") continue;
    const RouteNames& names = context.names;
    std::string name = friend_name_by_uid(names.friends, uid, names.own_fbuid, names.own_name);
    // The friends table and the player's own name are tried first, so a further post is made only
    // for a uid they cannot name.
    if (name.empty()) name = profile_name(game, uid);
    emit context.events.route_request_accepted({.friend_name = name});
  }
}

void confirm_routes_clicked(RouteRequestContext& context, PlayState& state) {
  // The button stays off while the check waits for the game. The early returns of the check all
  // come back here, so it is switched on again after a failed reply too.
  state.set_confirm_routes_enabled(false);
  check_route_requests(context);
  state.set_confirm_routes_enabled(true);
}

std::string profile_name(GameClient& game, std::string_view uid) {
  return decode_unicode_escapes(text_between(game.post_once(profiles_list_request(std::string(uid))), "\"name\":\"", "\""));
}

}  // namespace railmate
