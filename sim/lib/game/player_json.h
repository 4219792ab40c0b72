#pragma once

#include <boost/json.hpp>

#include "game/world.h"

namespace sim {

// The shapes in which the game lists the parts of a player's world.
boost::json::object building_json(const Player& player, const Building& building);
boost::json::object local_train_json(const LocalTrain& train);
boost::json::object route_train_json(const RouteTrain& train);
boost::json::array route_trains_json(const Player& player);
boost::json::object friend_json(const Friend& f);
boost::json::object request_json(const RouteRequest& request);
boost::json::array requests_json(const Player& player);
// Route members as the game lists them: user ids as strings, owner first.
boost::json::array fbuids_json(const std::vector<int64_t>& fbuids);
boost::json::value arrival_json(const std::optional<int64_t>& time);
boost::json::array platform_json(const Player& player);

}  // namespace sim
