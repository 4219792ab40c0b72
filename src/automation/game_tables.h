#pragma once

#include <string>
#include <vector>

#include "game/house_priority.h"
#include "game/house_record.h"
#include "game/player_state.h"
#include "game/table_model.h"
#include "table_boxes.h"
#include "train_list.h"
#include "train_upgrade_rule.h"

namespace railmate {

class GameClient;
class PlayEvents;

// The main window's game tables and summary boxes (游戏信息).
struct GameTables {
  TableModel buildings{{{"名称", 80}, {"等级", 50}, {"乘客", 50}, {"时间", 100}}};
  TableModel trains;
  TableModel routes;  // filled only with route management on
  HousePriority priority;
  std::vector<int> house_order;  // positions in the house list, in boarding order
  TableBoxes boxes;

  GameTables();
};

// What a table refresh reads and may change.
struct TablesContext {
  GameClient& game;
  PlayerState& player;
  const DefinitionTables& definitions;
  const std::vector<HouseRecord>& houses;
  TrainList& train_list;
  RouteNames names;
  bool route_management_on = false;
  TrainUpgradeSwitches upgrades;
  std::string upgrade_kind;             // 升级列车 as it stands now: the name of the kind trains are upgraded to
  std::vector<int32_t> house_priority;  // 房屋优先级: building ids
  PlayEvents& events;                   // told of each train upgrade
};

// Reloads the route trains (getTrainsData, sent once); an unusable reply leaves none.
void load_route_trains(GameClient& game, PlayerData& player);

// Redraws every table and box from the house and train lists, restoring the priority lists from
// 房屋优先级 the first time, then runs the train upgrade pass over the list drawn. When an upgrade
// succeeded, the route trains are reloaded, the train list rebuilt with the details it has, and
// all of it runs again.
void refresh_tables(TablesContext& context, GameTables& tables);

// 按钮_不显示: empties the routes table, reloads the route trains, fetches their details anew and
// redraws the tables. Without `fetch_details` (after routes were left) the route details at hand
// are applied again and the table keeps its rows until the redraw.
LoadOutcome reload_routes(TablesContext& context, GameTables& tables, bool fetch_details = true);

}  // namespace railmate
