#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

struct Building {
  std::string id;
  std::string player_id;
  std::string pid;
  int32_t hc = 0;
  std::string ht;
  std::string src;
  std::string pt;
  std::string iu;
  std::string luid;
  int32_t pos_x = 0;
  int32_t pos_y = 0;
  std::string ts_create;
  std::string ts_update;
};

struct LocalTrain {
  std::string id;
  std::string nas;
  std::string nts;
  std::string rti;
  std::string ctid;
  std::vector<int32_t> fbuids;
  std::string arr_here;
  std::string arr_or;
};

struct RouteTrain {
  std::string arr_here;
  std::string arr_or;
  std::string id;
  std::string oid;
  std::string sidx;
  std::string instant_fuel;
  std::string nas;
  std::string ldo;
  std::string ctid;
  std::string rti;
  std::string item_id;
  std::string nts;
};

struct RouteRequest {
  std::string id;
  std::string efbuid;
  std::string oid;
};

// The player's game state from the last MyDataList reply. Until the first load every list holds
// one empty element, as readers expect.
struct PlayerData {
  std::vector<int32_t> platform_codes{0};
  std::vector<std::string> platform_marks{1};
  std::vector<Building> buildings{1};
  std::vector<LocalTrain> local_trains{1};
  std::vector<RouteTrain> route_trains{1};
  int32_t sync = 0;
  std::string tok;
  std::string sl;
  int32_t las = 0;
  std::vector<RouteRequest> route_requests{1};
  int32_t sec = 0;
  // Kept by other features across loads.
  std::vector<std::string> platform_wanted{1};
  int64_t powerTime = 0;
  int32_t resumePowerTime = 0;
  int32_t maxPower = 0;
  // From the reply again.
  int32_t topicID = 0;
  std::string midautumn;  // JSON text, quotes kept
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
};

// Parses a MyDataList reply; `parsed` is false when it is not JSON.
ParsedPlayerData parse_player_data(std::string_view reply);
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
