#include "table_model.h"

#include <QSize>
#include <algorithm>
#include <bit>
#include <stdexcept>
#include <unordered_map>
#include <string_view>

namespace railmate {

namespace {

// A repeated key gets its occurrence appended, so every key names one row.
void make_keys_unique(std::vector<TableRow>& rows) {
  // Views of the first occurrences, which keep their keys.
  std::unordered_map<std::string_view, int> seen;
  seen.reserve(rows.size());
  for (TableRow& row : rows) {
    const int earlier = seen[row.key]++;
    if (earlier > 0) row.key += '\x1f' + std::to_string(earlier);
  }
}

// A computed row keeps only the texts written into it, in column order: where `column`'s stands.
std::size_t written_position(const TableRow& row, int column) {
  return static_cast<std::size_t>(std::popcount(row.written & ((1u << column) - 1)));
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
  if (role == Qt::DisplayRole) {
    const bool known = index.column() < static_cast<int>(columns_.size());
    return known ? QString::fromStdString(cell(index.row(), index.column())) : QString();
  }
  if (role == Qt::UserRole) return QVariant::fromValue<qint64>(rows_[index.row()].value);
  return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return columns_[section].title;
  if (role == Qt::SizeHintRole) return QSize(columns_[section].width, 0);
  return {};
}

std::string TableModel::cell(int row, int column) const {
  const TableRow& shown = rows_.at(row);
  if (column < 0 || column >= static_cast<int>(columns_.size())) throw std::out_of_range("no such table column");
  if (!source_) return shown.cells.at(column);
  if ((shown.written >> column & 1u) != 0) return shown.cells.at(written_position(shown, column));
  return source_(row, column);
}

void TableModel::set_rows(std::vector<TableRow> rows) {
  if (source_) clear();
  source_ = nullptr;
  for (TableRow& row : rows) {
    row.cells.resize(columns_.size());
    row.written = 0;
  }
  merge_rows(std::move(rows));
}

void TableModel::set_rows(std::vector<TableRow> rows, CellSource source) {
  if (!source_) clear();
  source_ = std::move(source);
  for (TableRow& row : rows) {
    row.cells = {};
    row.written = 0;
  }
  merge_rows(std::move(rows));
  // The texts are not kept, so what changed is unknown: every row is told to redraw.
  if (size() > 0) emit dataChanged(index(0, 0), index(size() - 1, static_cast<int>(columns_.size()) - 1));
}

void TableModel::merge_rows(std::vector<TableRow> rows) {
  make_keys_unique(rows);
  if (rows_.empty()) {  // all new: taken whole, not moved row by row into a second list
    if (rows.empty()) return;
    beginInsertRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
    rows_ = std::move(rows);
    endInsertRows();
    return;
  }

  // Where each key stands in the new order. Views, not copies: a long table is not held twice.
  std::unordered_map<std::string_view, std::size_t> wanted;
  wanted.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) wanted.emplace(rows[i].key, i);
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

  // Which new rows are shown already; the views are done with before any new row is moved from.
  std::vector<bool> shown(rows.size());
  for (const TableRow& row : rows_) shown[wanted.at(row.key)] = true;
  wanted = {};
  // Every shown row is wanted now; walk the new order, updating rows in place, inserting the new
  // ones in runs and moving a shown row up when the order changed.
  for (std::size_t i = 0; i < rows.size();) {
    if (i < rows_.size() && rows_[i].key == rows[i].key) {
      update_row(static_cast<int>(i), rows[i]);
      ++i;
    } else if (!shown[i]) {
      std::size_t end = i + 1;
      while (end < rows.size() && !shown[end]) ++end;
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
  if (source_) {
    shown.cells = {};
    shown.written = 0;
    shown.value = fresh.value;
    return;
  }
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
  if (cell(row, column) == text) return;
  TableRow& shown = rows_[row];
  if (!source_) {
    shown.cells[column] = std::move(text);
  } else if (const std::size_t at = written_position(shown, column); (shown.written >> column & 1u) != 0) {
    shown.cells[at] = std::move(text);
  } else {
    shown.cells.insert(shown.cells.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    shown.written |= 1u << column;
  }
  emit dataChanged(index(row, column), index(row, column));
}

void TableModel::clear() {
  if (rows_.empty()) return;
  beginRemoveRows(QModelIndex(), 0, size() - 1);
  rows_ = {};
  endRemoveRows();
}

}  // namespace railmate
