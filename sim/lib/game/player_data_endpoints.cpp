#include <algorithm>

#include "game/game_request.h"
#include "game/player_json.h"

namespace sim {

namespace json = boost::json;

std::string my_data_list(GameRequest& request) {
  Player& player = request.player;
  if (request.body.has("las")) {
    // The keep-alive sends back what the client was told; it learns nothing from the reply.
    if (!was_handed_out(player.handed_las, request.body.integer("las")) ||
        !was_handed_out(player.handed_sync, request.body.integer("lts")))
      throw Refusal{res::unknown_time, "las or lts was never handed out"};
  } else {
    hand_out(player.handed_las, player.las);
    // A las of 0 is read as sync, which the keep-alive then sends back as las.
    if (player.las == 0) hand_out(player.handed_las, request.now);
    hand_out(player.handed_sync, request.now);
    // The client judges readiness from the harvest times shown here, load after load.
    for (auto& building : player.buildings) building.shown_ht = building.ht;
    // A client that reads its data again judges the next passengers afresh: the ones it offered
    // before (their reports may have been lost) no longer count against the house it loads
    // next. The reports still due may come.
    player.loading.newcomers.clear();
  }
  json::array pl = platform_json(player);
  // A blocked account shows a passenger with id 0 on its platform.
  if (request.blocked) pl.insert(pl.begin(), json::value("0|0"));
  json::array buildings;
  for (const auto& building : player.buildings) buildings.push_back(building_json(player, building));
  json::array local_trains;
  for (const auto& train : player.local_trains) local_trains.push_back(local_train_json(player, train));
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

  GameJsonWriter out(256 * (player.route_trains.size() + player.buildings.size()) + 4096);
  out.begin_object();
  out.key("res").number(0);
  out.key("cr").value(cr);
  out.key("its").value(buildings);
  out.key("ltrs").value(local_trains);
  out.key("trs");
  if (request.options.route_trains_in_player_data)
    write_route_trains(out, player);
  else
    out.null();  // the client then asks getTrainsData
  out.key("reqs").value(requests_json(player));
  out.key("sync").number(request.now);
  out.key("las").number(player.las);
  out.key("sec").number(player.sec);
  out.key("midautumn")
      .value(json::object{{"topicID", player.midautumn.topic},
                          {"mooncake", player.midautumn.mooncakes},
                          {"end", request.now + 86400 * 7}});
  out.end_object();
  return out.take();
}

std::string get_trains_data(GameRequest& request) {
  // Every train is on page 1, the only page the client asks for (the body's shape fixes it).
  GameJsonWriter out(256 * request.player.route_trains.size() + 256);
  out.begin_object().key("res").number(0).key("page").number(1).key("trs");
  write_route_trains(out, request.player);
  out.end_object();
  return out.take();
}

json::object friends_have_installed_list(GameRequest& request) {
  // The body's shape fixes offset 0 and count 1000.
  const auto& friends = request.player.friends;
  const std::size_t first = 0, last = std::min<std::size_t>(1000, friends.size());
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
