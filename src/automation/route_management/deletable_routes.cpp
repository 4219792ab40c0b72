/*
 * Builds the table of routes that may be left from the routes table and the train list, along with
 * a parallel list of the data that leaving each one needs. Both lists grow in the same pass and
 * replace the old ones together, so a table row and its target share one index.
 */
#include "deletable_routes.h"

#include <ctime>
#include <cstdio>

#include "automation/train_list.h"
#include "automation/train_tables.h"
#include "core/text.h"

namespace railmate {

namespace {

constexpr int kOwnerColumn = 5;
constexpr int kLastDepartureColumn = 10;
constexpr int64_t kChinaOffsetSeconds = 8 * 3600;

std::vector<TableColumn> deletable_routes_columns() {
  return {{"ID", 0},      {"序号", 50},     {"列车名称", 100},   {"速度", 50},
          {"载客量", 50}, {"线路主人", 60}, {"线路数", 50},      {"此线路经过的好友", 0},
          {"好友ID", 0},  {"player_id", 0}, {"最后发车时间", 136}};
}

}  // namespace

std::string last_departure_text(int64_t t) {
  // The cast to 32 bits comes first and the eight hours are added in 64 bits, so the sum cannot
  // overflow. With gmtime_r the machine's own time zone plays no part: t = 86400 gives 1970/01/02
  // 08:00:00.
  const std::time_t shifted = static_cast<int64_t>(static_cast<int32_t>(t)) + kChinaOffsetSeconds;
  std::tm parts{};
  if (gmtime_r(&shifted, &parts) == nullptr) return {};
  char text[72];  // room for six fields of any int, so none is ever cut
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

DeletableRoutes::DeletableRoutes() : table_(deletable_routes_columns()) {}

void DeletableRoutes::fill(const TableModel& routes, const TrainList& list) {
  std::vector<TableRow> rows;
  std::vector<LeaveTarget> targets;
  const int count = std::min(routes.size(), static_cast<int>(list.trains.size()));
  for (int r = 0; r < count; ++r) {
    const TrainRecord& train = list.trains[r];
    const std::string owner = routes.cell(r, kOwnerColumn);
    if (text_to_int(train.arr_or) != 0 || owner == "自己") continue;
    TableRow row{train_row_key(train), {}, r};
    // Copies columns 0 to 9, so the push of the departure text below lands at index 10.
    for (int column = 0; column < kLastDepartureColumn; ++column) row.cells.push_back(routes.cell(r, column));
    // rows.size() is read before this row is added, so the first row kept is numbered 1 even when
    // it comes from a later train.
    row.cells[1] = std::to_string(rows.size() + 1);
    row.cells.push_back(last_departure_text(train.ldo));
    rows.push_back(std::move(row));
    targets.push_back({train.id, train.oid, train.ldo, owner});
  }
  targets_ = std::move(targets);
  table_.set_rows(std::move(rows));
}

const LeaveTarget* DeletableRoutes::target(int row) const {
  return row >= 0 && row < static_cast<int>(targets_.size()) ? &targets_[row] : nullptr;
}

}  // namespace railmate
