#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace railmate {

// A column of a table as the window shows it.
struct TableColumn {
  QString title;
  int width = 0;  // pixels; 0 hides the column
};

// One row: the key that identifies it from one update to the next, its cell texts and the data
// value the program keeps with it (an id, a position).
struct TableRow {
  std::string key;
  std::vector<std::string> cells;
  int64_t value = 0;
  uint32_t written = 0;  // computed tables: the columns set_cell wrote, their texts alone in cells
};

// The text of a cell of a computed table, asked for when shown.
using CellSource = std::function<std::string(int row, int column)>;

// A table of cell texts, shown by views as it is and read by tests directly. set_rows() compares
// the new rows with the shown ones by key and signals only the difference (rows removed,
// inserted or moved, cells changed), so a view keeps its selection and scroll position while the
// play loop refreshes the table every second. Rows with equal keys are told apart by their order.
// A computed table keeps only its rows' keys and values and asks a CellSource for the texts, so a
// long list is not held twice; its kept rows are signalled as changed in one go.
class TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TableModel(std::vector<TableColumn> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Qt::DisplayRole: the cell text; Qt::UserRole: the row's data value.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Qt::DisplayRole: the title; Qt::SizeHintRole: the width.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  void set_rows(std::vector<TableRow> rows);
  // Computed: the rows' cells are ignored and come from `source`, by row number.
  void set_rows(std::vector<TableRow> rows, CellSource source);
  // One cell written apart from the rows (a countdown, say); kept until set_rows changes it.
  void set_cell(int row, int column, std::string text);
  void clear();

  int size() const { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int column) const;
  int64_t value(int row) const { return rows_.at(row).value; }

 private:
  void merge_rows(std::vector<TableRow> rows);
  void update_row(int row, TableRow& fresh);
  void insert_rows(int at, std::vector<TableRow>::iterator first, std::vector<TableRow>::iterator last);

  std::vector<TableColumn> columns_;
  std::vector<TableRow> rows_;  // keys made unique: a repeated key carries its occurrence
  CellSource source_;           // set for a computed table
};

}  // namespace railmate
