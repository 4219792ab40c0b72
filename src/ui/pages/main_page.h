#pragma once

#include <QWidget>

#include "main_window_state.h"

class QLineEdit;

namespace railmate {

// 软件界面: the player's data (游戏信息), the totals (统计), the play buttons and the game tables.
class MainPage : public QWidget {
  Q_OBJECT

 public:
  MainPage(const MainWindowState& state, QWidget* parent = nullptr);

  // The summary boxes of the tables (建筑, 车站, 乘客, 火车, 待发) as the last table refresh left them.
  void show_table_boxes();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* make_info_group();
  QWidget* make_totals_group();
  QWidget* make_buttons();
  QWidget* make_tables();

  MainWindowState state_;
  QLineEdit* houses_ = nullptr;
  QLineEdit* station_ = nullptr;
  QLineEdit* passengers_ = nullptr;
  QLineEdit* trains_ = nullptr;
  QLineEdit* waiting_ = nullptr;
};

}  // namespace railmate
