#pragma once

#include <cstdint>
#include <random>

#include <boost/json.hpp>

#include "game/game_server.h"
#include "game/request_body.h"
#include "game/world.h"

namespace sim {

// One authenticated game request, handed to the request's handler.
struct GameRequest {
  Player& player;
  const RequestBody& body;
  int64_t now;
  const WorldOptions& options;
  const GameSecrets& secrets;
  std::mt19937_64& random;
  bool blocked = false;  // the player data must show the account as blocked
};

// Each handler returns the reply object or throws a Refusal; handlers of replies that list
// every route train return the reply's text instead.
using GameHandler = boost::json::object (*)(GameRequest&);
using GameTextHandler = std::string (*)(GameRequest&);

// Player data and lists.
std::string my_data_list(GameRequest&);
std::string get_trains_data(GameRequest&);
boost::json::object friends_have_installed_list(GameRequest&);

// Platform, houses and collection cards.
boost::json::object platform_update(GameRequest&);
boost::json::object industries_update(GameRequest&);
boost::json::object get_cargo_map(GameRequest&);
boost::json::object has_collect(GameRequest&);

// Trains.
boost::json::object loc_train_dispatch(GameRequest&);
boost::json::object train_dispatch(GameRequest&);
boost::json::object train_details_list(GameRequest&);
boost::json::object train_upgrade(GameRequest&);
boost::json::object item_upgrade(GameRequest&);

// Routes.
boost::json::object get_pending_stops(GameRequest&);
std::string trains_request_process(GameRequest&);
boost::json::object train_extend(GameRequest&);
boost::json::object train_detail_remove(GameRequest&);
boost::json::object train_leave(GameRequest&);

// Rewards and the mid-autumn event.
boost::json::object get_daily_con_login_data(GameRequest&);
boost::json::object get_daily_con_login_gift(GameRequest&);
boost::json::object gift_box_send(GameRequest&);
boost::json::object get_moon_cake(GameRequest&);
boost::json::object get_mixture_data(GameRequest&);
boost::json::object do_mixture(GameRequest&);

// A PlatformUpdate of this player was refused: its passenger may come again with the next offer,
// and the client reports its harvest points all the same.
void note_refused_offer(Player& player);

// The signal of a signed request must match the player's current sequence number `sec`; the
// handler moves `sec` on once it accepts the request, so a signature is never accepted twice.
void verify_signal(const GameRequest& request, std::string_view payload);

}  // namespace sim
