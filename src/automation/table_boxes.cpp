/*
 * Keeps the last table counts and turns them into box texts, giving empty texts until the first
 * counts arrive and signalling only when a count really changes.
 */
#include "table_boxes.h"

namespace railmate {

namespace {

// The member pointer picks the field, so 8 houses become "8栋".
std::string counted(const std::optional<TableCounts>& counts, int TableCounts::*count, const char* unit) {
  return counts ? std::to_string((*counts).*count) + unit : std::string();
}

}  // namespace

void TableBoxes::set_counts(const TableCounts& counts) {
  if (counts_ == counts) return;
  counts_ = counts;
  emit changed();
}

// waiting() is 0 for missing counts too, so this test also guards the dereference below.
void TableBoxes::one_fewer_waiting() {
  if (waiting() == 0) return;
  --counts_->waiting;
  emit changed();
}

std::string TableBoxes::houses_text() const { return counted(counts_, &TableCounts::houses, "栋"); }

std::string TableBoxes::station_text() const { return counts_ ? counts_->station_level + "级" : std::string(); }

std::string TableBoxes::passengers_text() const { return counted(counts_, &TableCounts::passengers, "人"); }

std::string TableBoxes::trains_text() const { return counted(counts_, &TableCounts::trains, "列"); }

std::string TableBoxes::waiting_text() const { return counted(counts_, &TableCounts::waiting, "列"); }

}  // namespace railmate
