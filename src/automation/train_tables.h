#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/friends.h"
#include "game/table_model.h"
#include "train_record.h"

namespace railmate {

class Clock;

// The trains table: 名称, 时速, 乘客, 返回时间, 倒计时 (the last written by the play loop).
std::vector<TableColumn> trains_table_columns();
// The routes table of route management: ID (hidden), 序号, 列车名称, 速度, 载客量, 线路主人, 线路数,
// 此线路经过的好友, 好友ID (hidden), player_id (hidden), 最后发车时间.
std::vector<TableColumn> routes_table_columns();

// A train's key in the tables: the same train keeps its row from one refresh to the next.
std::string train_row_key(const TrainRecord& train);

// The trains table row; 返回时间 is the local time of arr_here for a train that may be sent,
// "-" otherwise. `clock_offset`: seconds the game server runs ahead.
TableRow trains_table_row(const TrainRecord& train, const Clock& clock, int32_t clock_offset);
// One cell of that row, for a table that computes its cells when shown.
std::string trains_table_cell(const TrainRecord& train, int column, const Clock& clock, int32_t clock_offset);

// Whether the train waits to be sent: back by the game server's time ("null" counts as 0) and
// its arr_or is "null".
bool waiting_to_be_sent(const TrainRecord& train, const Clock& clock, int32_t clock_offset);

// The routes table row of train number `number` (1 for the first).
TableRow routes_table_row(const TrainRecord& train, int number, const RouteNames& names);

}  // namespace railmate
