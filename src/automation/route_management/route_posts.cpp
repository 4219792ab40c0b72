/*
 * Posts the route requests and reduces each reply to yes or no by its opening characters. Each
 * body is built in a callback that receives the session, which supplies fbtok, openkey and openid,
 * while tok and the ids come from the caller.
 */
#include "route_posts.h"

#include <cstdint>

#include "core/activity_log.h"
#include "core/text.h"
#include "session/game_client.h"

namespace railmate {

// The match is on exact text: {"res":1} is refused, and so is a reply with a space or another
// member before "res".
bool route_reply_accepted(std::string_view reply) { return reply.starts_with("{\"res\":0"); }

bool extend_route(GameClient& game, const std::string& tok, std::string_view fbuid, std::string_view oid) {
  // The callback captures the arguments by reference, so the request must be posted before this
  // function returns.
  const GameRequest request = game_post("TrainExtend", GameTransport::Timed, [&](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .number("oid", oid)
        .string("tok", tok)
        .number("fbuid", fbuid)
        .string("openkey", s.openkey)
        .string("openid", s.openid);
  });
  return route_reply_accepted(utf8_to_local(game.post_once(request)));
}

bool withdraw_invitation(GameClient& game, const std::string& tok, std::string_view fbuid, std::string_view oid) {
  const GameRequest request = game_post("TrainDetailRemove", GameTransport::Timed, [&](const Session& s) {
    return RequestBody()
        .string("tok", tok)
        .number("oid", oid)
        .number("fbuid", fbuid)
        .string("fbtok", s.fbtok)
        .string("openkey", s.openkey)
        .string("openid", s.openid);
  });
  return route_reply_accepted(utf8_to_local(game.post_once(request)));
}

bool leave_route(GameClient& game, const std::string& tok, int32_t sid, int32_t oid, const std::string& owner) {
  const GameRequest request = game_post("TrainLeave", GameTransport::Timed, [&](const Session& s) {
    return RequestBody()
        .string("openkey", s.openkey)
        .string("fbtok", s.fbtok)
        .string("openid", s.openid)
        .string("tok", tok)
        .number("sid", sid)
        .number("oid", oid);
  });
  // The reply is tested without utf8_to_local, which is enough because the prefix is plain ASCII.
  if (!route_reply_accepted(game.post_once(request))) return false;
  game.log().log_line("删除[" + owner + "]的路线成功!");
  return true;
}

}  // namespace railmate
