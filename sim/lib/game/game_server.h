#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "credentials.h"
#include "faults.h"
#include "game/world_cases.h"
#include "http_server.h"
#include "refusal_record.h"

namespace sim {

// What kind of QQ VIP the player is: the game hands its gift box to yearly VIPs only.
enum class VipKind { None, Monthly, Yearly };

// Size and pace of a generated world. The same seed always yields the same world.
struct WorldOptions {
  uint64_t seed = 1;
  int route_trains = 40;  // up to 50000
  int local_trains = 4;
  int friends = 30;                         // up to 2000
  int houses = 8;                           // up to 1000
  int route_details_per_batch = 2000;       // most route ids one TrainDetailsList may ask for
  int pending_route_requests = 2;           // friends' requests waiting at the start
  double speed = 1.0;                       // game seconds per real second
  double compress = 1.0;                    // the world's durations divided by this (see Pace)
  bool friends_rows_keyed = false;          // friends rows as an object keyed by uid instead of an array
  bool route_trains_in_player_data = true;  // false: MyDataList sends "trs":null
  bool stranger_route_request = false;      // one pending request comes from a player who is no friend
  bool local_trains_visit_friends = false;  // a local train with a friend on its stops goes there
  VipKind vip = VipKind::Yearly;
  bool never_dispatched = false;            // las 0: the player has never sent a train
  bool demo = false;                        // short trips, rich player, houses ready to upgrade and full of passengers
  std::size_t oversized_bytes = 4 << 20;    // padding of an OversizedJson reply
  WorldCases cases;                         // rarer cases made certain
};

// Values the game's request signature is built from.
struct GameSecrets {
  std::string signal_salt;
  std::string signal_marker;
};

class GameClock;

// One game site (Qzone or alumni): start page, definition files and every /traindb/ request.
class GameServer {
 public:
  // Every request it refuses goes into `refusals`.
  GameServer(std::string site, WorldOptions options, CredentialRegistry& credentials, GameSecrets secrets,
             RefusalRecord& refusals);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // The reply for a request of this site, or nullopt when the path is not the game's.
  // `game_fault` replaces the normal reply of a game request.
  std::optional<Response> handle(const Request& request, std::optional<FaultKind> game_fault);

  const std::string& site() const;

  // The game clock: real time × speed plus an offset tests can advance.
  GameClock& clock();

  // The base URL of the game's picture-cache server, whose loader every game request must
  // name as its Referer (http://127.0.0.1:17641 until set).
  void set_static_base(std::string base_url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
