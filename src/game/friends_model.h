#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "definitions.h"
#include "friends.h"

namespace railmate {

// The friends view: six columns over the friends table. Cells are computed when a view asks for
// them and never stored, so thousands of friends cost nothing until they are shown. The number
// of rows shown is set apart from the table, since a failed load shows no rows and keeps the
// table.
class FriendsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Both tables outlive the model.
  FriendsModel(const FriendList& friends, const std::vector<LevelDef>& levels, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Shows `count` rows (the friends just loaded); rows that stay are signalled as changed.
  void show_rows(int count);
  // The text of a cell: 序号, 名称, 等级, 经验, Vip, Vip等级.
  std::string cell(int row, int column) const;
  // The count label "好友数量:N".
  std::string caption() const { return friend_count_caption(shown_); }

 signals:
  void caption_changed(const QString& caption);

 private:
  const FriendList& friends_;
  const std::vector<LevelDef>& levels_;
  int shown_ = 0;
};

}  // namespace railmate
