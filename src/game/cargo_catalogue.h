#pragma once

#include <string_view>
#include <vector>

#include "definitions.h"
#include "table_model.h"

namespace railmate {

class GameClient;
class StopSource;

// The passenger catalogue (序号, 乘客名称, EXP; data value: the kind's id) and the buildings that
// give the kind selected in it (序号, 建筑物).
struct CargoCatalogue {
  TableModel passengers{{{"序号", 43}, {"乘客名称", 160}, {"EXP", 43}}};
  TableModel buildings{{{"序号", 50}, {"建筑物", 180}}};
  bool lookup_running = false;  // a selection made meanwhile is ignored
};

// The rows of a cargo_defs reply, in reply order; none when it is unusable.
std::vector<TableRow> cargo_rows(std::string_view reply);

// Fetches /vos/cargo_defs.json and shows every passenger kind.
void load_cargo_catalogue(GameClient& game, CargoCatalogue& catalogue);

// The industry records that give passenger kind `code`, one row per record (so per level): every
// record for the kinds that board everywhere.
std::vector<TableRow> cargo_building_rows(const std::vector<IndustryNodeDef>& industries, int64_t code);

// Lists the buildings of the passenger row `row`, worked out on a worker thread; does nothing
// while a lookup runs or for no row, and leaves the list empty when the stop cut the wait short.
void show_cargo_buildings(const StopSource& stop, CargoCatalogue& catalogue,
                          const std::vector<IndustryNodeDef>& industries, int row);

}  // namespace railmate
