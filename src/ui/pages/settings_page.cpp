#include "settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/game_tables.h"
#include "core/front_end.h"
#include "core/settings_facade.h"
#include "game/definitions.h"
#include "notification_settings_dialog.h"

namespace railmate {

namespace {

QPushButton* make_button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

}  // namespace

SettingsPage::SettingsPage(const MainWindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(make_timing_group());
  left->addWidget(make_priority_group());
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(make_switch_group());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  if (state_.keyring && state_.clock) {
    // The program's notifications, for every account: a window of their own beside the page.
    auto* notifications = new NotificationSettingsDialog(state_.settings, *state_.keyring, *state_.clock,
                                                         state_.front_end, this);
    auto* open = make_button("按钮_通知设置", "通知设置", this);
    connect(open, &QPushButton::clicked, notifications, [notifications] {
      notifications->show();
      notifications->raise();
      notifications->activateWindow();
    });
    buttons->addWidget(open);
  }
  auto* save = make_button("按钮3", "保存", this);
  connect(save, &QPushButton::clicked, this, &SettingsPage::save);
  buttons->addWidget(save);
  right->addLayout(buttons);
  layout->addLayout(right, 1);
  show_settings();
}

// Every control writes the live settings as it changes: features read them from then on.
QCheckBox* SettingsPage::add_switch(const char* name, const char* caption, bool Settings::*field) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), this);
  box->setObjectName(QString::fromUtf8(name));
  switches_.push_back({box, field});
  Settings& live = state_.live_settings;
  connect(box, &QCheckBox::toggled, this, [&live, field](bool on) { live.*field = on; });
  return box;
}

QLineEdit* SettingsPage::add_text_box(const char* name, std::string Settings::*field) {
  auto* box = new QLineEdit(this);
  box->setObjectName(QString::fromUtf8(name));
  text_boxes_.push_back({box, field});
  Settings& live = state_.live_settings;
  connect(box, &QLineEdit::textChanged, this, [&live, field](const QString& text) { live.*field = text.toStdString(); });
  return box;
}

QWidget* SettingsPage::make_timing_group() {
  auto* group = new QGroupBox(QStringLiteral("时间设置"), this);
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("每次发送火车间隔(秒):"), add_text_box("编辑框_发送间隔", &Settings::send_interval_text));
  form->addRow(QStringLiteral("送旅客进火车间隔(毫秒):"),
               add_text_box("编辑框_旅客间隔", &Settings::passenger_interval_text));
  form->addRow(QStringLiteral("切换空间校友间隔(分钟):"), add_text_box("编辑框_切换间隔", &Settings::site_switch_text));
  // Nothing reads this box: the minutes alone switch the forced refresh.
  auto* forced = new QCheckBox(QStringLiteral("强制刷新信息(分钟):"), group);
  forced->setObjectName(QStringLiteral("选择框4"));
  forced->setChecked(true);
  form->addRow(forced, add_text_box("编辑框_强制刷新", &Settings::forced_refresh_text));
  return group;
}

QWidget* SettingsPage::make_switch_group() {
  auto* group = new QGroupBox(QStringLiteral("功能设置"), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(add_switch("选择框1", "自动接受好友创建线路", &Settings::auto_accept_routes), 0, 0);
  grid->addWidget(add_switch("选择框3", "在空间校友之间游走", &Settings::alternate_sites), 0, 1);
  auto* dispatch_row = new QHBoxLayout;
  dispatch_row->addWidget(add_switch("选择框2", "自动发送火车  数量:", &Settings::auto_dispatch));
  QLineEdit* limit = add_text_box("编辑框1", &Settings::dispatch_limit_text);
  limit->setMaximumWidth(50);
  dispatch_row->addWidget(limit);
  grid->addLayout(dispatch_row, 1, 0);
  grid->addWidget(add_switch("选择框5", "自动升级房屋", &Settings::auto_upgrade_houses), 1, 1);
  grid->addWidget(add_switch("选择框9", "自动创建线路", &Settings::auto_create_routes), 2, 0);
  grid->addWidget(add_switch("选择框10", "自动偷好友的人", &Settings::auto_take_friends_passengers), 2, 1);
  grid->addWidget(add_switch("选择框8", "自动升级", &Settings::auto_upgrade_trains), 3, 0);
  train_kinds_ = new QComboBox(group);
  train_kinds_->setObjectName(QStringLiteral("组合框_列车"));
  connect(train_kinds_, &QComboBox::currentTextChanged, this, [this](const QString& kind) {
    if (!filling_kinds_) state_.live_settings.upgrade_train_kind = kind.toStdString();
  });
  grid->addWidget(train_kinds_, 3, 1);
  grid->addWidget(add_switch("选择框16", "包括好友", &Settings::upgrade_friends_trains), 4, 0);
  grid->addWidget(add_switch("选择框22", "带\"新\"字的不升级", &Settings::skip_upgrade_of_new_trains), 4, 1);
  grid->addWidget(add_switch("选择框11", "图谱(城市之家)", &Settings::collect_city_home), 5, 0);
  grid->addWidget(add_switch("选择框12", "图谱(动物乐园)", &Settings::collect_animal_park), 5, 1);
  grid->addWidget(add_switch("选择框6", "图谱(中国风)", &Settings::collect_chinese_style), 6, 0);
  grid->addWidget(add_switch("选择框21", "图谱(动画总动员)", &Settings::collect_cartoon), 6, 1);
  grid->addWidget(add_switch("选择框20", "连续登陆自动领取关键字:", &Settings::auto_claim_login_reward), 7, 0);
  grid->addWidget(add_text_box("编辑框_连续登陆的关键字", &Settings::login_reward_keyword), 7, 1);
  // Not stored: the loading reads it while it runs.
  auto* optimise = new QCheckBox(QStringLiteral("优化乘客"), group);
  optimise->setObjectName(QStringLiteral("选择框7"));
  MainWindowActions& actions = state_.actions;
  connect(optimise, &QCheckBox::toggled, this, [&actions](bool on) { actions.set_optimise_passengers(on); });
  grid->addWidget(optimise, 8, 0);
  return group;
}

QWidget* SettingsPage::make_priority_group() {
  auto* group = new QGroupBox(QStringLiteral("优先上车房屋选择"), this);
  auto* grid = new QGridLayout(group);
  others_ = new QComboBox(group);
  others_->setObjectName(QStringLiteral("组合框_房屋"));
  others_->setModel(&state_.tables.priority.others());
  chosen_ = new QListView(group);
  chosen_->setObjectName(QStringLiteral("列表框_房屋"));
  chosen_->setModel(&state_.tables.priority.chosen());
  chosen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* add = make_button("按钮4", "加入列表", group);
  auto* remove = make_button("按钮5", "删除选中", group);
  auto* clear = make_button("按钮6", "清空列表", group);
  grid->addWidget(others_, 0, 0);
  grid->addWidget(add, 0, 1);
  grid->addWidget(chosen_, 1, 0, 3, 1);
  grid->addWidget(remove, 1, 1);
  grid->addWidget(clear, 2, 1);
  HousePriority& priority = state_.tables.priority;
  MainWindowActions& actions = state_.actions;
  connect(add, &QPushButton::clicked, this, [this, &priority, &actions] {
    if (!priority.choose(others_->currentIndex())) return;
    actions.house_priority_changed();
    others_->setCurrentIndex(others_->count() > 0 ? 0 : -1);
  });
  connect(remove, &QPushButton::clicked, this, [this, &priority, &actions] {
    if (priority.unchoose(chosen_->currentIndex().isValid() ? chosen_->currentIndex().row() : -1)) {
      actions.house_priority_changed();
    }
  });
  connect(clear, &QPushButton::clicked, this, [&priority, &actions] {
    if (priority.unchoose_all()) actions.house_priority_changed();
  });
  return group;
}

void SettingsPage::show_train_kinds() {
  const TrainKindChoice& kinds = state_.train_kinds;
  QStringList names;
  for (const TrainKindOption& option : kinds.options) names.append(QString::fromStdString(option.name));
  QStringList shown;
  for (int i = 0; i < train_kinds_->count(); ++i) shown.append(train_kinds_->itemText(i));
  if (shown == names) return;
  filling_kinds_ = true;
  train_kinds_->clear();
  train_kinds_->addItems(names);
  train_kinds_->setCurrentIndex(kinds.selected);
  filling_kinds_ = false;
}

void SettingsPage::showEvent(QShowEvent* event) {
  show_train_kinds();
  QWidget::showEvent(event);
}

void SettingsPage::show_settings() {
  const Settings settings = state_.live_settings;  // a copy: showing one control must not change the next
  for (const Switch& item : switches_) item.box->setChecked(settings.*item.field);
  for (const TextBox& item : text_boxes_) item.box->setText(QString::fromStdString(settings.*item.field));
  show_train_kinds();
}

void SettingsPage::save() {
  const bool saved = state_.actions.save_settings();
  // A file that could not be written is said, not covered by a success message; the values
  // stay in use for this run either way.
  state_.front_end.show_message(saved ? "保存成功!" : "保存失败!设置只在本次运行中有效。");
  give_up_setup();
}

void SettingsPage::give_up_setup() {
  if (setup_done_) return;
  setup_done_ = true;
  emit setup_finished();
}

}  // namespace railmate
