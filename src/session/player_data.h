#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

// One building of the player, an element of `its`. The game's short names: pid is the id of
// the building's industry definition, hc its harvest points, ht its harvest time (game time),
// pt a value the upgrade request sends back, iu at least 1 while the building is in use, pos
// its place as "x,y".
struct Building {
  int32_t id = 0;
  int32_t pid = 0;
  int32_t hc = 0;
  int32_t ht = 0;
  int32_t pt = 0;
  int32_t iu = 0;
  int32_t pos_x = 0;  // both 0 unless pos has exactly two comma-separated parts
  int32_t pos_y = 0;

  bool operator==(const Building&) const = default;
};

// One local train, an element of `ltrs`: ctid is the id of its car definition, fbuids the
// friends on its route, arr_here its arrival (game time in decimal, or "null") and arr_or
// "null" while it may be sent; nas is kept as the game sends it.
struct LocalTrain {
  int32_t id = 0;
  std::string nas;
  int32_t ctid = 0;
  std::vector<int32_t> fbuids;
  std::string arr_here;
  std::string arr_or;

  bool operator==(const LocalTrain&) const = default;
};

// One route train, an element of `trs`: oid is the route's id, sidx non-zero on a friend's
// train, ldo the route's last departure (game time); the rest as for local trains.
struct RouteTrain {
  std::string arr_here;
  std::string arr_or;
  int32_t id = 0;
  int32_t oid = 0;
  int32_t sidx = 0;
  std::string nas;
  int64_t ldo = 0;
  int32_t ctid = 0;

  bool operator==(const RouteTrain&) const = default;
};

// A friend's pending route request, an element of `reqs`: efbuid is the asking friend.
struct RouteRequest {
  std::string id;
  std::string efbuid;
  std::string oid;

  bool operator==(const RouteRequest&) const = default;
};

// The player's game state from the last MyDataList reply; everything is empty until the first
// load. Texts are JSON texts without their quotes where the game sends a string.
struct PlayerData {
  std::vector<int32_t> platform_codes;      // cr.mr.pl: the passengers waiting on the platform
  std::vector<std::string> platform_marks;  // "1" once a card was gathered for the passenger
  std::vector<Building> buildings;
  std::vector<LocalTrain> local_trains;
  std::vector<RouteTrain> route_trains;
  int32_t sync = 0;  // the reply's server time
  std::string tok;   // the game token later requests send
  std::string sl;    // the station level
  int32_t las = 0;   // sync when the game sends 0
  std::vector<RouteRequest> route_requests;
  int32_t sec = 0;
  // Kept by other features across loads.
  std::vector<std::string> platform_wanted;
  int64_t powerTime = 0;
  int32_t resumePowerTime = 0;
  int32_t maxPower = 0;
  // From the reply again.
  int32_t topicID = 0;
  std::string midautumn;  // JSON text, quotes kept

  bool operator==(const PlayerData&) const = default;
};

// What the main window shows of the player: the money, level and experience boxes and whether
// the yearly-VIP icon is visible.
struct PlayerDisplay {
  std::string money;
  std::string level;
  std::string experience;
  bool vip_icon_visible = false;
};

// Everything one MyDataList load gives, computed without touching shared state.
struct ParsedPlayerData {
  PlayerData data;  // the fields taken from the reply; the kept fields are left default
  bool parsed = false;
  bool blocked = false;   // a platform entry with id 0: the game has blocked the account
  bool trs_null = false;  // trs is null: the route trains come from getTrainsData
  std::optional<std::string> money;
  std::optional<std::string> experience;  // cr.exp, quotes removed
  bool year_vip = false;

  bool operator==(const ParsedPlayerData&) const = default;
};

// Reads a MyDataList reply in one pass straight into the records; `parsed` is false when it is
// not JSON.
ParsedPlayerData parse_player_data(std::string_view reply);

// parse_player_data of a reply that arrives in pieces, each read as it comes, so that little is
// left to read once the last one is in.
class PlayerDataStream {
 public:
  PlayerDataStream();
  ~PlayerDataStream();
  PlayerDataStream(const PlayerDataStream&) = delete;
  PlayerDataStream& operator=(const PlayerDataStream&) = delete;

  // The reply's length, when it is announced before the first piece: sizes the trains' room.
  void expect(std::size_t bytes);
  void feed(std::string_view piece);
  // What parse_player_data gives for the pieces joined. Once, after the last piece.
  ParsedPlayerData finish();

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// The route trains of a reply whose member trs is an array (MyDataList or getTrainsData).
std::vector<RouteTrain> parse_route_trains(std::string_view reply);

// Copies the fields a load replaces (all but platform_wanted and the collecting power).
void apply_player_data(PlayerData& target, PlayerData loaded);

// The oids of the route trains joined by "," in batches; each batch takes `next_batch_size()`
// trains (the game accepts up to 2000 ids per details request).
std::vector<std::string> train_id_batches(const std::vector<RouteTrain>& trains,
                                          const std::function<int()>& next_batch_size);
// A random size between 1000 and 2000 inclusive.
int random_batch_size();

}  // namespace railmate
