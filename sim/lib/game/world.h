#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace sim {

struct Building {
  int64_t id = 0;
  int pid = 0;     // industry level id
  int64_t hc = 0;  // harvest points
  int64_t ht = 0;  // last harvest: passengers are produced from here on
  int pt = 2;
  int iu = 1;  // 1: placed and in use
  int x = 0, y = 0;
  int64_t created = 0, updated = 0;
  int64_t shown_ht = 0;  // ht as the last player data showed it: the client counts from there
  // An upgraded building waits for its place: the old building's, which the client sends next.
  std::optional<std::pair<int, int>> place_due;

  bool placed() const { return (iu >= 1 && x >= 1) || y > 0; }
};

// Passengers moved onto the platform house by house: offers with newcomers since the last
// IndustriesUpdate, and the harvest-point reports the client may send for them.
struct LoadingBatch {
  bool open = false;
  std::vector<int> newcomers;  // accepted into the platform
  int reports_left = 0;        // IndustriesUpdates still to come, one per offer, accepted or refused
};

struct Passenger {
  int code = 0;
  int mark = 0;  // 1 once a card was gathered for it
};

// Where a train is. At home: arr_here is its arrival time (past or future). At a friend's
// station: arr_here is empty, arr_or names the friend, and it comes home at return_at.
struct TrainWhereabouts {
  std::optional<int64_t> arr_here;
  std::optional<int64_t> arr_or;
  int64_t return_at = 0;
  int trips = 0;
};

struct LocalTrain {
  int64_t id = 0;
  int ctid = 0;
  std::vector<int64_t> fbuids;  // up to 4 stops; negative ids are the game's own characters
  TrainWhereabouts where;
};

struct RouteTrain {
  int64_t id = 0;   // sid
  int64_t oid = 0;  // route
  int sidx = 0;     // the player's stop on the route; 0 on the player's own routes
  int ctid = 0;
  int64_t item_id = 0;
  int64_t ldo = 0;  // last departure
  TrainWhereabouts where;
};

struct Route {
  int64_t oid = 0;
  std::vector<int64_t> fbuids;  // owner first; a pending friend is listed too
  std::optional<int64_t> pending;
  int64_t pending_since = 0;
};

struct Friend {
  int64_t uid = 0;
  std::string qzonename;  // empty: the game sends null
  std::string first_name;
  int64_t exp = 0, cash = 0;
  bool is_vip = false, is_year_vip = false;
  std::optional<int> vip_level;
};

struct RouteRequest {
  int64_t id = 0;
  int64_t efbuid = 0;  // the friend who asks the player onto one of their routes
  int64_t oid = 0;
};

struct DailyLogin {
  int64_t last_day = 0;  // game day of the last visit
  int con_days = 0;
  int claims_left = 0;
};

struct MidAutumn {
  int topic = 3;
  std::array<int, 5> ingredients{};
  int mooncakes = 0;
  std::optional<int> building_plans;
  int64_t asked_day = 0;
  std::set<int64_t> asked;  // friends whose rabbit was asked on asked_day
};

struct Collections {
  std::map<int, int> counts;  // by kind key
  std::array<int, 5> has{};   // by set 1..4
  int max_power = 10;
  int resume_minutes = 3;
  int64_t power_time = 0;  // power grows from here, one point per resume_minutes
};

// How fast the world's own processes go: trips, friends confirming and asking for routes, and
// game days. A compressed world packs a day of them into minutes while its clock keeps real
// time, so a client and the game still agree on the time. Houses are not compressed: the
// definition files state their production in whole minutes.
struct Pace {
  bool short_trips = false;  // the demo world's trains are back within about a minute
  double compress = 1.0;     // durations divided by this

  // `game_seconds` of the world as it passes here, at least a second.
  int64_t shortened(int64_t game_seconds) const;
  // Game days start at midnight in China (UTC+8); compressed, they are shorter.
  int64_t day(int64_t unix_seconds) const;
};

struct Player {
  std::string qq;
  int64_t fbuid = 0;
  std::string name;
  int64_t cash = 0, exp = 0;
  int sl = 5;
  Pace pace;
  bool is_vip = true, is_year_vip = true;
  int vip_level = 4;
  std::vector<Passenger> platform;
  int64_t sec = 0;
  int64_t las = 0;
  std::string tok, previous_tok;
  int refused_offers = 0;  // PlatformUpdates with newcomers refused since the last accepted one
  LoadingBatch loading;
  // The las and sync values replies handed out, newest last: a keep-alive or a dispatch sends
  // one back. A few are kept, since a client may have missed the newest reply.
  std::deque<int64_t> handed_las, handed_sync;

  std::vector<Building> buildings;
  std::vector<LocalTrain> local_trains;
  std::vector<RouteTrain> route_trains;
  std::unordered_map<int64_t, Route> routes;
  std::vector<Friend> friends;
  std::vector<Friend> strangers;  // other players the game can name, who are no friends
  std::vector<RouteRequest> requests;
  int64_t next_request_at = 0;

  Collections collections;
  DailyLogin daily;
  int64_t vip_gift_day = -1;
  MidAutumn midautumn;
  int64_t next_id = 1;

  int platform_capacity() const { return 8 * sl; }
  const Friend* find_friend(int64_t uid) const;
  const Friend* find_known_player(int64_t uid) const;  // a friend or a stranger
  RouteTrain* find_route_train(int64_t id, int64_t oid);
  LocalTrain* find_local_train(int64_t id);
  Building* find_building(int64_t id);
};

void hand_out(std::deque<int64_t>& handed, int64_t value);
bool was_handed_out(const std::deque<int64_t>& handed, int64_t value);

}  // namespace sim
