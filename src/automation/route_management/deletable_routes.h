#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/table_model.h"

namespace railmate {

struct TrainList;

// What leaving a route sends and what the rules weigh, taken when the table is filled so a run
// never reads a train list that the play loop rebuilt meanwhile.
struct LeaveTarget {
  int32_t sid = 0;  // the player's train on the route
  int32_t oid = 0;
  int64_t ldo = 0;  // the route's last departure, game time
  std::string owner;
};

// "YYYY/MM/DD HH:MM:SS" of game time `t` in China's time (t taken as a 32-bit number, as the game
// keeps it): 0 is 1970/01/01 08:00:00.
std::string last_departure_text(int64_t t);

// 超级列表框_详细列车2: the routes the player may leave. Same columns as the routes table, with
// the widths of this page; each row's data value is its train's position in the train list
// (from 0), column 1 the row's own number and column 10 the last departure.
class DeletableRoutes {
 public:
  DeletableRoutes();

  // Rebuilds the table from the routes table (row r stands for train r): trains under way
  // (arr_or reads as a number other than 0) and the player's own routes ("自己") are left out.
  // Rows beyond the shorter of the table and the train list are not read.
  void fill(const TableModel& routes, const TrainList& list);

  TableModel& table() { return table_; }
  const TableModel& table() const { return table_; }
  int size() const { return table_.size(); }
  // The train of row `row`; nullptr outside the table.
  const LeaveTarget* target(int row) const;

 private:
  TableModel table_;
  std::vector<LeaveTarget> targets_;  // one per row
};

}  // namespace railmate
