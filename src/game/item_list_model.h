#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

// One entry of a list box or combo box: its text and the data value the program keeps with it.
struct ListItem {
  std::string text;
  int64_t value = 0;
  bool checked = false;  // check lists only
};

// A list of item texts with data values. Changes are signalled row by row (insert, remove,
// dataChanged), never as a reset, so a view keeps its selection and scroll position. A checkable
// list lets the user tick items (Qt::CheckStateRole).
class ItemListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ItemListModel(bool checkable = false, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Qt::DisplayRole: the text; Qt::UserRole: the data value; Qt::CheckStateRole when checkable.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Replaces the items position by position: changed rows are updated, the rest appended or
  // removed at the end. An item keeps its tick while its data value stays the same.
  void set_items(std::vector<ListItem> items);
  void append(ListItem item);
  // Removes and returns the item at `row`.
  ListItem take(int row);
  void clear();
  void set_checked(int row, bool checked);

  int size() const { return static_cast<int>(items_.size()); }
  const ListItem& item(int row) const { return items_.at(row); }
  const std::vector<ListItem>& items() const { return items_; }
  // The data values of the ticked items, top down.
  std::vector<int64_t> checked_values() const;

 private:
  bool checkable_;
  std::vector<ListItem> items_;
};

}  // namespace railmate
