#include "table_model.h"

#include <QSize>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace railmate {

namespace {

// A repeated key gets its occurrence appended, so every key names one row.
void make_keys_unique(std::vector<TableRow>& rows) {
  std::unordered_map<std::string, int> seen;
  for (TableRow& row : rows) {
    const int earlier = seen[row.key]++;
    if (earlier > 0) row.key += '\x1f' + std::to_string(earlier);
  }
}

}  // namespace

TableModel::TableModel(std::vector<TableColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= size()) return {};
  const TableRow& row = rows_[index.row()];
  if (role == Qt::DisplayRole) {
    const auto column = static_cast<std::size_t>(index.column());
    return column < row.cells.size() ? QString::fromStdString(row.cells[column]) : QString();
  }
  if (role == Qt::UserRole) return QVariant::fromValue<qint64>(row.value);
  return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return columns_[section].title;
  if (role == Qt::SizeHintRole) return QSize(columns_[section].width, 0);
  return {};
}

void TableModel::set_rows(std::vector<TableRow> rows) {
  for (TableRow& row : rows) row.cells.resize(columns_.size());
  make_keys_unique(rows);

  std::unordered_set<std::string> wanted;
  wanted.reserve(rows.size());
  for (const TableRow& row : rows) wanted.insert(row.key);
  // Rows that are gone leave first, in runs from the bottom up.
  for (int last = size() - 1; last >= 0;) {
    if (wanted.contains(rows_[last].key)) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && !wanted.contains(rows_[first - 1].key)) --first;
    beginRemoveRows(QModelIndex(), first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    endRemoveRows();
    last = first - 1;
  }

  std::unordered_set<std::string> shown;
  shown.reserve(rows_.size());
  for (const TableRow& row : rows_) shown.insert(row.key);
  // Every shown row is wanted now; walk the new order, updating rows in place, inserting the new
  // ones in runs and moving a shown row up when the order changed.
  for (std::size_t i = 0; i < rows.size();) {
    if (i < rows_.size() && rows_[i].key == rows[i].key) {
      update_row(static_cast<int>(i), rows[i]);
      ++i;
    } else if (!shown.contains(rows[i].key)) {
      std::size_t end = i + 1;
      while (end < rows.size() && !shown.contains(rows[end].key)) ++end;
      insert_rows(static_cast<int>(i), rows.begin() + i, rows.begin() + end);
      i = end;
    } else {
      std::size_t from = i + 1;
      while (rows_[from].key != rows[i].key) ++from;
      beginMoveRows(QModelIndex(), static_cast<int>(from), static_cast<int>(from), QModelIndex(), static_cast<int>(i));
      std::rotate(rows_.begin() + i, rows_.begin() + from, rows_.begin() + from + 1);
      endMoveRows();
      update_row(static_cast<int>(i), rows[i]);
      ++i;
    }
  }
}

void TableModel::update_row(int row, TableRow& fresh) {
  TableRow& shown = rows_[row];
  int first = static_cast<int>(columns_.size());
  int last = -1;
  for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
    if (shown.cells[column] == fresh.cells[column]) continue;
    first = std::min(first, column);
    last = column;
  }
  if (shown.value != fresh.value) {
    first = 0;
    last = static_cast<int>(columns_.size()) - 1;
  }
  if (last < 0) return;
  shown.cells = std::move(fresh.cells);
  shown.value = fresh.value;
  emit dataChanged(index(row, first), index(row, last));
}

void TableModel::insert_rows(int at, std::vector<TableRow>::iterator first, std::vector<TableRow>::iterator last) {
  beginInsertRows(QModelIndex(), at, at + static_cast<int>(last - first) - 1);
  rows_.insert(rows_.begin() + at, std::make_move_iterator(first), std::make_move_iterator(last));
  endInsertRows();
}

void TableModel::set_cell(int row, int column, std::string text) {
  std::string& cell = rows_.at(row).cells.at(column);
  if (cell == text) return;
  cell = std::move(text);
  emit dataChanged(index(row, column), index(row, column));
}

void TableModel::clear() {
  if (rows_.empty()) return;
  beginRemoveRows(QModelIndex(), 0, size() - 1);
  rows_.clear();
  endRemoveRows();
}

}  // namespace railmate
