#include "game_tables.h"

#include "core/clock.h"
#include "game/player_data_loader.h"
#include "session/game_client.h"
#include "train_tables.h"
#include "train_upgrade_pass.h"

namespace railmate {

namespace {

TableRow building_row(const HouseRecord& house, const Clock& clock, int32_t clock_offset) {
  return TableRow{std::to_string(house.building_id),
                  {house.name, std::to_string(house.level), std::to_string(house.capacity),
                   clock_text(clock, house.harvest_time, clock_offset)},
                  house.building_id};
}

// The trains table's texts, from the train list as it is when they are shown.
CellSource trains_cells(const TrainList& list, const Clock& clock, int32_t clock_offset) {
  // The list and the clock are held by reference, so both must outlive the table's use of this
  // source. The row is checked because the list can shrink after the rows were set.
  return [&list, &clock, clock_offset](int row, int column) {
    if (row >= static_cast<int>(list.trains.size())) return std::string();
    return trains_table_cell(list.trains[row], column, clock, clock_offset);
  };
}

CellSource routes_cells(const TrainList& list, RouteNames owners) {
  // The names are moved into the source, which therefore does not depend on the caller's copy.
  // Each call builds the whole route row, numbered from 1, and takes one cell out of it.
  return [&list, owners = std::move(owners)](int row, int column) {
    if (row >= static_cast<int>(list.trains.size())) return std::string();
    return std::move(routes_table_row(list.trains[row], row + 1, owners).cells.at(column));
  };
}

// One drawing of every table and box from the house and train lists.
void draw_tables(TablesContext& context, GameTables& tables) {
  const PlayerData& data = context.player.data;
  const Clock& clock = context.game.clock();
  const int32_t offset = context.player.clock_offset;
  const std::vector<TrainRecord>& trains = context.train_list.trains;

  std::vector<TableRow> buildings;
  buildings.reserve(context.houses.size());
  for (const HouseRecord& house : context.houses) buildings.push_back(building_row(house, clock, offset));
  tables.buildings.set_rows(std::move(buildings));
  tables.priority.refresh(context.houses, context.house_priority);
  tables.house_order = rebuild_house_order(tables.priority, context.houses);

  std::vector<TableRow> train_rows;
  std::vector<TableRow> route_rows;
  train_rows.reserve(trains.size());
  if (context.route_management_on) route_rows.reserve(trains.size());
  int waiting = 0;
  for (const TrainRecord& train : trains) {
    train_rows.push_back(TableRow{train_row_key(train), {}, train.id});
    if (waiting_to_be_sent(train, clock, offset)) ++waiting;
    if (context.route_management_on) route_rows.push_back(TableRow{train_row_key(train), {}, train.oid});
  }
  tables.trains.set_rows(std::move(train_rows), trains_cells(context.train_list, clock, offset));
  tables.routes.set_rows(std::move(route_rows), routes_cells(context.train_list, context.names));
  tables.boxes.set_counts({.houses = static_cast<int>(context.houses.size()),
                           .station_level = data.sl,
                           .passengers = static_cast<int>(data.platform_codes.size()),
                           .trains = static_cast<int>(trains.size()),
                           .waiting = waiting});
}

}  // namespace

GameTables::GameTables() : trains(trains_table_columns()), routes(routes_table_columns()) {}

void load_route_trains(GameClient& game, PlayerData& player) {
  player.route_trains = parse_route_trains(game.post_once(get_trains_data_request(player.tok)));
}

void refresh_tables(TablesContext& context, GameTables& tables) {
  for (;;) {
    draw_tables(context, tables);
    const int upgraded = upgrade_trains(context.game, context.player.data.tok, context.train_list.trains,
                                        context.definitions.car_defs, context.upgrades, context.upgrade_kind,
                                        context.events);
    if (upgraded == 0 || context.game.stopped()) return;
    load_route_trains(context.game, context.player.data);
    rebuild_train_list(context.game, context.player, context.definitions.car_defs, context.route_management_on, false,
                       context.names, context.train_list);
  }
}

LoadOutcome reload_routes(TablesContext& context, GameTables& tables, bool fetch_details) {
  if (fetch_details) tables.routes.clear();
  load_route_trains(context.game, context.player.data);
  const LoadOutcome outcome = rebuild_train_list(context.game, context.player, context.definitions.car_defs,
                                                 context.route_management_on, fetch_details, context.names, context.train_list);
  // A stopped rebuild leaves the tables undrawn; any other outcome redraws them from the list at
  // hand.
  if (outcome == LoadOutcome::Stopped) return outcome;
  refresh_tables(context, tables);
  return outcome;
}

}  // namespace railmate
