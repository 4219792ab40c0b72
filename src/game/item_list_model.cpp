/*
 * Holds the items of a list, optionally with ticks, and tells Qt views about each change. Items
 * are added and removed between the matching begin and end calls, which Qt needs to keep its
 * indexes right, while changes in place are followed by dataChanged. Ticks made in a view arrive
 * through setData, which hands them on to set_checked.
 */
#include "item_list_model.h"

namespace railmate {

ItemListModel::ItemListModel(bool checkable, QObject* parent) : QAbstractListModel(parent), checkable_(checkable) {}

int ItemListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= size()) return {};
  const ListItem& item = items_[index.row()];
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(item.text);
    case Qt::UserRole: return QVariant::fromValue<qint64>(item.value);
    // The empty QVariant of a plain list keeps views from drawing a check box.
    case Qt::CheckStateRole: return checkable_ ? QVariant(item.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    default: return {};
  }
}

bool ItemListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkable_ || role != Qt::CheckStateRole || !index.isValid() || index.row() >= size()) return false;
  set_checked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractListModel::flags(index);
  if (checkable_ && index.isValid()) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

void ItemListModel::set_items(std::vector<ListItem> items) {
  const int common = std::min(size(), static_cast<int>(items.size()));
  for (int row = 0; row < common; ++row) {
    ListItem& shown = items_[row];
    ListItem& fresh = items[row];
    // The incoming tick is overwritten: a tick survives only if the same value stays in the same
    // row. If a list holding just a ticked 5 becomes 8, 5, neither item is ticked. Settled first,
    // so that the comparison below can skip unchanged rows.
    fresh.checked = shown.value == fresh.value && shown.checked;
    if (shown.text == fresh.text && shown.value == fresh.value && shown.checked == fresh.checked) continue;
    shown = std::move(fresh);
    emit dataChanged(index(row), index(row));
  }
  // The shared rows are done, so only the tail is left: going from 5 items to 3 removes rows 3 to
  // 4.
  if (size() > common) {
    beginRemoveRows(QModelIndex(), common, size() - 1);
    items_.resize(common);
    endRemoveRows();
  } else if (static_cast<int>(items.size()) > common) {
    beginInsertRows(QModelIndex(), common, static_cast<int>(items.size()) - 1);
    for (auto it = items.begin() + common; it != items.end(); ++it) {
      it->checked = false;
      items_.push_back(std::move(*it));
    }
    endInsertRows();
  }
}

void ItemListModel::append(ListItem item) {
  beginInsertRows(QModelIndex(), size(), size());
  items_.push_back(std::move(item));
  endInsertRows();
}

ListItem ItemListModel::take(int row) {
  // Copied with at() before any signal, so a bad row throws while the model is still unchanged.
  ListItem item = items_.at(row);
  beginRemoveRows(QModelIndex(), row, row);
  items_.erase(items_.begin() + row);
  endRemoveRows();
  return item;
}

void ItemListModel::clear() {
  // An empty list would give the row range 0 to -1, which Qt does not accept.
  if (items_.empty()) return;
  beginRemoveRows(QModelIndex(), 0, size() - 1);
  items_.clear();
  endRemoveRows();
}

void ItemListModel::set_checked(int row, bool checked) {
  ListItem& item = items_.at(row);
  if (item.checked == checked) return;
  item.checked = checked;
  emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

std::vector<int64_t> ItemListModel::checked_values() const {
  std::vector<int64_t> values;
  for (const ListItem& item : items_) {
    if (item.checked) values.push_back(item.value);
  }
  return values;
}

}  // namespace railmate
