#pragma once

#include <boost/json.hpp>

#include "game/game_json_writer.h"
#include "game/world.h"

namespace sim {

// The shapes in which the game lists the parts of a player's world.
boost::json::object building_json(const Player& player, const Building& building);
boost::json::object local_train_json(const Player& player, const LocalTrain& train);
// Route trains can number thousands, so they are written as text directly: the members of
// one train (inside an object the caller opens), and the array of all of a player's trains.
void write_route_train_members(GameJsonWriter& out, const Player& player, const RouteTrain& train);
void write_route_trains(GameJsonWriter& out, const Player& player);
boost::json::object friend_json(const Friend& f);
boost::json::object request_json(const RouteRequest& request);
boost::json::array requests_json(const Player& player);
// Route members as the game lists them: user ids as strings, owner first.
boost::json::array fbuids_json(const std::vector<int64_t>& fbuids);
boost::json::value arrival_json(const std::optional<int64_t>& time);
boost::json::array platform_json(const Player& player);

}  // namespace sim
