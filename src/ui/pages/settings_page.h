#pragma once

#include <QWidget>

#include "main_window_state.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;

namespace railmate {

// 软件设置: the account's live settings, which the features read as the controls change; 保存
// (按钮3) writes them to the file. With the house priority lists and their three buttons, and
// the button that opens the program's notification settings.
class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  SettingsPage(const MainWindowState& state, QWidget* parent = nullptr);

  // The first-login handshake (the tag of 按钮3): true once 保存 ran or the setup was given up.
  bool setup_done() const { return setup_done_; }
  void give_up_setup();
  // 组合框_列车 follows the train kinds the start sequence offers.
  void show_train_kinds();

 signals:
  void setup_finished();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Switch {
    QCheckBox* box;
    bool Settings::*field;
  };
  struct TextBox {
    QLineEdit* box;
    std::string Settings::*field;
  };

  QWidget* make_timing_group();
  QWidget* make_switch_group();
  QWidget* make_priority_group();
  QCheckBox* add_switch(const char* name, const char* caption, bool Settings::*field);
  QLineEdit* add_text_box(const char* name, std::string Settings::*field);
  void show_settings();
  void save();

  MainWindowState state_;
  std::vector<Switch> switches_;
  std::vector<TextBox> text_boxes_;
  QComboBox* train_kinds_ = nullptr;
  QComboBox* others_ = nullptr;
  QListView* chosen_ = nullptr;
  bool setup_done_ = false;
  bool filling_kinds_ = false;  // the box is refilled: its changes are not the person's
};

}  // namespace railmate
