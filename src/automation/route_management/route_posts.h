#pragma once

#include <string>
#include <string_view>

namespace railmate {

class GameClient;

// The three route requests, each posted once through the timed exchange. True when the game's
// reply begins with {"res":0; an empty or refused reply changes nothing and is not logged.

// TrainExtend: invites the friend `fbuid` onto the player's route `oid`.
bool extend_route(GameClient& game, const std::string& tok, std::string_view fbuid, std::string_view oid);

// TrainDetailRemove: withdraws the invitation of `fbuid` to the route `oid`.
bool withdraw_invitation(GameClient& game, const std::string& tok, std::string_view fbuid, std::string_view oid);

// TrainLeave: the player's train `sid` leaves the route `oid` of `owner`; logs
// "删除[owner]的路线成功!" when the game agrees.
bool leave_route(GameClient& game, const std::string& tok, int32_t sid, int32_t oid, const std::string& owner);

// Whether a game reply says yes: it begins with {"res":0 (a "res":0 further in, inside another
// member, does not count).
bool route_reply_accepted(std::string_view reply);

}  // namespace railmate
