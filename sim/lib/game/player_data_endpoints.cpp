#include <algorithm>

#include "game/game_request.h"
#include "game/player_json.h"

namespace sim {

namespace json = boost::json;

json::object my_data_list(GameRequest& request) {
  const Player& player = request.player;
  json::array pl = platform_json(player);
  // A blocked account shows a passenger with id 0 on its platform.
  if (request.blocked) pl.insert(pl.begin(), json::value("0|0"));
  json::array buildings;
  buildings.reserve(player.buildings.size());
  for (const auto& building : player.buildings) buildings.push_back(building_json(player, building));
  json::array local_trains;
  for (const auto& train : player.local_trains) local_trains.push_back(local_train_json(train));
  json::value route_trains = nullptr;
  if (request.options.route_trains_in_player_data) route_trains = route_trains_json(player);

  json::object cr{
      {"uid", std::to_string(player.fbuid)},
      {"name", player.name},
      {"cash", std::to_string(player.cash)},
      {"exp", std::to_string(player.exp)},
      {"is_vip", player.is_vip},
      {"is_year_vip", player.is_year_vip},
      {"vip_level", player.vip_level},
      {"tok", player.tok},
      {"mr", json::object{{"sl", std::to_string(player.sl)}, {"pl", std::move(pl)}}},
  };
  return json::object{
      {"res", 0},
      {"cr", std::move(cr)},
      {"its", std::move(buildings)},
      {"ltrs", std::move(local_trains)},
      {"trs", std::move(route_trains)},
      {"reqs", requests_json(player)},
      {"sync", request.now},
      {"las", player.las},
      {"sec", player.sec},
      {"midautumn", json::object{{"topicID", player.midautumn.topic},
                                 {"mooncake", player.midautumn.mooncakes},
                                 {"end", request.now + 86400 * 7}}},
  };
}

json::object get_trains_data(GameRequest& request) {
  // Every train is on page 1; later pages are empty.
  int64_t page = request.body.integer("page");
  json::array trains;
  if (page == 1) trains = route_trains_json(request.player);
  return json::object{{"res", 0}, {"page", page}, {"trs", std::move(trains)}};
}

json::object friends_have_installed_list(GameRequest& request) {
  int64_t offset = request.body.integer("offset");
  int64_t count = request.body.integer("count");
  if (offset < 0 || count < 0) throw Refusal{res::bad_request, "bad offset or count"};
  const auto& friends = request.player.friends;
  auto first = std::min<std::size_t>(offset, friends.size());
  auto last = std::min<std::size_t>(first + std::min<int64_t>(count, 1000), friends.size());
  json::value rows;
  if (request.options.friends_rows_keyed) {
    json::object keyed;
    for (auto i = first; i < last; ++i) keyed[std::to_string(friends[i].uid)] = friend_json(friends[i]);
    rows = std::move(keyed);
  } else {
    json::array listed;
    for (auto i = first; i < last; ++i) listed.push_back(friend_json(friends[i]));
    rows = std::move(listed);
  }
  return json::object{
      {"res", 0},
      {"dataset", json::object{{"total", friends.size()}, {"rows", std::move(rows)}}},
  };
}

}  // namespace sim
