#pragma once

#include <string>
#include <string_view>

#include "game/friends.h"

namespace railmate {

class GameClient;
class PlayEvents;
class PlayState;
struct PlayerData;

// What the route-request check reads and changes: the pending requests and tok of the player
// data, who the ids stand for, the 自动接受 setting, and where accepted routes are told.
struct RouteRequestContext {
  GameClient& game;
  PlayerData& player;
  RouteNames names;
  bool auto_accept = false;
  PlayEvents& events;
};

// Fetches the friends' pending route requests into the player data and confirms them when
// auto_accept is on; otherwise logs once that they stay pending in the game.
void check_route_requests(RouteRequestContext& context);

// Confirms every pending request in one TrainsRequestProcess and tells each confirmed route with
// the friend's name. Nothing is sent while no request is pending.
void accept_route_requests(RouteRequestContext& context);

// 按钮_确认线路: the button is disabled while its own check runs.
void confirm_routes_clicked(RouteRequestContext& context, PlayState& state);

// A player's name as the game's profile request gives it; empty when the reply names nobody.
std::string profile_name(GameClient& game, std::string_view uid);

}  // namespace railmate
