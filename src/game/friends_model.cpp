/*
 * Presents the first rows of a friends table as a Qt table model: data builds each text from the
 * referenced friend and level tables when asked. The model's own row count, shown_, is changed
 * only by show_rows, which also signals the difference. It has to be called after the friends
 * table changes, or views do not learn of it.
 */
#include "friends_model.h"

#include <QSize>
#include <algorithm>
#include <array>

namespace railmate {

namespace {

struct Column {
  const char* title;
  int width;
};
// The position in this array is the column number that cell switches on, so the two have to change
// together.
constexpr std::array<Column, 6> kColumns{
    {{"序号", 50}, {"名称", 160}, {"等级", 50}, {"经验", 50}, {"Vip", 50}, {"Vip等级", 60}}};

}  // namespace

FriendsModel::FriendsModel(const FriendList& friends, const std::vector<LevelDef>& levels, QObject* parent)
    : QAbstractTableModel(parent), friends_(friends), levels_(levels) {}

int FriendsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int FriendsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant FriendsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
  return QString::fromStdString(cell(index.row(), index.column()));
}

QVariant FriendsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(kColumns.size())) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kColumns[section].title);
  if (role == Qt::SizeHintRole) return QSize(kColumns[section].width, 0);
  return {};
}

void FriendsModel::show_rows(int count) {
  // The row count must not exceed the table, because cell reads the record with at(), which throws
  // past the end.
  count = std::clamp(count, 0, friends_.size());
  const int before = shown_;
  if (count < before) {
    // Qt takes the first and last row inclusively: going from 5 rows to 3 removes rows 3 to 4. The
    // count changes between the begin and end calls, as Qt requires.
    beginRemoveRows(QModelIndex(), count, before - 1);
    shown_ = count;
    endRemoveRows();
  } else if (count > before) {
    beginInsertRows(QModelIndex(), before, count - 1);
    shown_ = count;
    endInsertRows();
  }
  const int kept = std::min(before, count);
  // The rows present before and after may now stand for other friends, so their whole width is
  // signalled.
  if (kept > 0) emit dataChanged(index(0, 0), index(kept - 1, static_cast<int>(kColumns.size()) - 1));
  if (count != before) emit caption_changed(QString::fromStdString(caption()));
}

std::string FriendsModel::cell(int row, int column) const {
  const Friend& record = friends_.records().at(row);
  switch (column) {
    case 0: return std::to_string(row + 1);
    case 1: return record.qzonename == "null" ? record.first_name : record.qzonename;
    case 2: return friend_level_text(record.exp, levels_);
    case 3: return record.exp;
    case 4: return record.is_vip == "true" ? "√" : "×";
    case 5: return record.vip_level == "null" ? "-" : record.vip_level;
    default: return {};
  }
}

}  // namespace railmate
