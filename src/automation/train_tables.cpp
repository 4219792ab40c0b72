#include "train_tables.h"

#include "core/clock.h"
#include "core/text.h"
#include "route_management/route_cells.h"

namespace railmate {

namespace {

// What the game calls its own helpers on a local route.
std::string helper_name(int32_t uid) {
  switch (uid) {
    case -103: return "珊妮";
    case -101: return "山姆";
    case -102: return "杰克";
    default: return "未知";
  }
}

}  // namespace

// trains_table_cell switches on these positions; moving a column means moving its case as well.
std::vector<TableColumn> trains_table_columns() {
  return {{"名称", 80}, {"时速", 50}, {"乘客", 43}, {"返回时间", 100}, {"倒计时", 60}};
}

// Columns of width 0 still take a position, so routes_table_row must count them in its cell
// indexes.
std::vector<TableColumn> routes_table_columns() {
  return {{"ID", 0},      {"序号", 50},     {"列车名称", 100},   {"速度", 50},
          {"载客量", 50}, {"线路主人", 60}, {"线路数", 50},      {"此线路经过的好友", 360},
          {"好友ID", 0},  {"player_id", 0}, {"最后发车时间", 80}};
}

// A local train 17 gives "0:17" and a train 17 on route 345 gives "345:17", so equal ids in the
// two lists do not clash.
std::string train_row_key(const TrainRecord& train) {
  return std::to_string(train.oid) + ':' + std::to_string(train.id);
}

std::string trains_table_cell(const TrainRecord& train, int column, const Clock& clock, int32_t clock_offset) {
  switch (column) {
    case 0: return train.name;
    case 1: return std::to_string(train.speed);
    case 2: return std::to_string(train.capacity);
    case 3:
      // Only arr_or "null" makes arr_here a return time worth showing.
      return train.arr_or == "null" ? clock_text(clock, text_to_int(train.arr_here), clock_offset) : std::string("-");
    default: return std::string();  // the countdown, written by the play loop
  }
}

TableRow trains_table_row(const TrainRecord& train, const Clock& clock, int32_t clock_offset) {
  TableRow row{train_row_key(train), {}, train.id};
  // The row's length follows the column list, so an added column gets an empty cell from the
  // default case.
  const int columns = static_cast<int>(trains_table_columns().size());
  for (int column = 0; column < columns; ++column) {
    row.cells.push_back(trains_table_cell(train, column, clock, clock_offset));
  }
  return row;
}

// With a local time of 1000 and an offset of 5, arr_here 1005 is ready and 1006 is not.
bool waiting_to_be_sent(const TrainRecord& train, const Clock& clock, int32_t clock_offset) {
  return train.arr_or == "null" &&
         text_to_number(train.arr_here) <= static_cast<double>(unix_now(clock) + clock_offset);
}

TableRow routes_table_row(const TrainRecord& train, int number, const RouteNames& names) {
  TableRow row{train_row_key(train), std::vector<std::string>(routes_table_columns().size()), train.oid};
  auto& cells = row.cells;
  cells[0] = std::to_string(train.oid);
  cells[1] = std::to_string(number);
  cells[2] = train.name;
  cells[3] = std::to_string(train.speed);
  cells[4] = std::to_string(train.capacity);
  const RouteDetail& detail = train.route_detail();
  if (train.oid != 0) {
    const std::string owner = text_between(detail.route_names(), "[", "]");
    cells[5] = owner == names.own_name ? "自己" : owner;
  } else {
    cells[5] = "自己";
  }
  if (train.fbuids.empty()) {
    cells[6] = route_count_text(detail.route_fbuids());
    cells[7] = detail.route_names();
    cells[8] = detail.route_fbuids();
    cells[9] = detail.pending_player_id();
    return row;
  }
  cells[6] = std::to_string(train.fbuids.size()) + "/4";
  std::string ids;
  std::string route;
  for (const int32_t uid : train.fbuids) {
    ids += " \"" + std::to_string(uid) + "\",";
    std::string name = friend_name_by_uid(names.friends, std::to_string(uid), names.own_fbuid, names.own_name);
    if (name.empty()) name = helper_name(uid);
    if (!route.empty()) route += '-';
    route += "[" + name + "]";
  }
  cells[7] = std::move(route);
  cells[8] = std::move(ids);
  return row;
}

}  // namespace railmate
