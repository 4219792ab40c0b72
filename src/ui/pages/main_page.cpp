/*
 * Lays out the main page, with summary, totals and buttons in a left column and the game tables
 * beside it. Most widgets take their current value when they are built and then follow a change
 * signal of the object that owns the value. The five table counters work differently:
 * show_table_boxes reads them all again on each change and each time the page is shown. Clicks go
 * the other way, into the window's actions or the route management, so the page keeps no game data
 * of its own.
 */
#include "main_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "automation/game_tables.h"
#include "automation/play_state.h"
#include "automation/route_management/route_management.h"
#include "game/player_summary.h"
#include "main_window.h"
#include "views/report_view.h"
#include "widgets.h"

namespace railmate {

MainPage::MainPage(const MainWindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  // This call also creates the five counter boxes, so it has to come before show_table_boxes,
  // which uses their pointers without a null check.
  left->addWidget(make_info_group());
  left->addWidget(make_totals_group());
  left->addWidget(make_buttons());
  left->addStretch();
  layout->addLayout(left);
  // Stretch 1 gives the tables the spare width, while the left column stays at the width its
  // contents ask for.
  layout->addWidget(make_tables(), 1);
  show_table_boxes();
  connect(&state_.tables.boxes, &TableBoxes::changed, this, &MainPage::show_table_boxes);
}

QWidget* MainPage::make_info_group() {
  auto* group = new QGroupBox(QStringLiteral("游戏信息"), this);
  group->setObjectName(QStringLiteral("分组框_游戏信息"));
  auto* form = new QFormLayout(group);
  form->setContentsMargins(6, 4, 6, 4);
  form->setVerticalSpacing(2);
  PlayerSummary& summary = state_.summary;
  auto* name = named_box("编辑框_名字", group);
  show_text(name, summary.name(), &summary, &PlayerSummary::name_changed);
  auto* vip = named_label("qz_vip_icon_xl", QStringLiteral("年费VIP"), group);
  vip->setStyleSheet(QStringLiteral("color: white; background: #e8a317; padding: 0 3px; border-radius: 3px;"));
  // The badge is set from the current value first, since vip_changed only reports later changes.
  vip->setVisible(summary.vip());
  connect(&summary, &PlayerSummary::vip_changed, vip, &QWidget::setVisible);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(name);
  name_row->addWidget(vip);
  form->addRow(QStringLiteral("名字:"), name_row);
  auto* money = named_box("编辑框_金钱", group);
  show_text(money, summary.money(), &summary, &PlayerSummary::money_changed);
  form->addRow(QStringLiteral("金钱:"), money);
  auto* level = named_box("编辑框_等级", group);
  show_text(level, summary.level(), &summary, &PlayerSummary::level_changed);
  form->addRow(QStringLiteral("等级:"), level);
  auto* experience = named_box("编辑框_经验", group);
  show_text(experience, summary.experience(), &summary, &PlayerSummary::experience_changed);
  form->addRow(QStringLiteral("经验:"), experience);
  // This box and the four after it are kept in members because show_table_boxes fills them; the
  // boxes above are bound to a signal of their own and need no member.
  houses_ = named_box("编辑框_建筑", group);
  form->addRow(QStringLiteral("建筑:"), houses_);
  station_ = named_box("编辑框_车站", group);
  form->addRow(QStringLiteral("车站:"), station_);
  passengers_ = named_box("编辑框_乘客", group);
  form->addRow(QStringLiteral("乘客:"), passengers_);
  trains_ = named_box("编辑框_火车", group);
  form->addRow(QStringLiteral("火车:"), trains_);
  waiting_ = named_box("编辑框_待发", group);
  form->addRow(QStringLiteral("待发:"), waiting_);
  return group;
}

QWidget* MainPage::make_totals_group() {
  auto* group = new QGroupBox(QStringLiteral("统计"), this);
  auto* form = new QFormLayout(group);
  form->setContentsMargins(6, 4, 6, 4);
  PlayState& play = state_.play;
  auto* exp = named_label("标签_EXP", {}, group);
  show_text(exp, play.exp_total_text(), &play, &PlayState::exp_total_text_changed);
  form->addRow(QStringLiteral("获得EXP:"), exp);
  auto* coins = named_label("标签_金币", {}, group);
  show_text(coins, play.coins_total_text(), &play, &PlayState::coins_total_text_changed);
  form->addRow(QStringLiteral("获得金币:"), coins);
  return group;
}

QWidget* MainPage::make_buttons() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  PlayState& play = state_.play;
  MainWindowActions& actions = state_.actions;
  auto* hangup = named_button("按钮_挂机", play.hangup_caption(), box);
  // State is copied once and then followed by signal. Without the first copy a button would keep
  // Qt's default, enabled, until the engine next reported a change.
  hangup->setEnabled(play.hangup_enabled());
  connect(&play, &PlayState::hangup_caption_changed, hangup, &QPushButton::setText);
  connect(&play, &PlayState::hangup_enabled_changed, hangup, &QWidget::setEnabled);
  // The page is the context object of the connection, so the lambda is dropped together with the
  // page. It refers to actions directly, which therefore has to live as long as the page.
  connect(hangup, &QPushButton::clicked, this, [&actions] { actions.toggle_hangup(); });
  auto* refresh = named_button("按钮_刷新信息", QStringLiteral("刷新信息"), box);
  refresh->setEnabled(play.refresh_enabled());
  connect(&play, &PlayState::refresh_enabled_changed, refresh, &QWidget::setEnabled);
  connect(refresh, &QPushButton::clicked, this, [&actions] { actions.refresh_info(); });
  auto* confirm = named_button("按钮_确认线路", QStringLiteral("确认线路"), box);
  confirm->setEnabled(play.confirm_routes_enabled());
  connect(&play, &PlayState::confirm_routes_enabled_changed, confirm, &QWidget::setEnabled);
  connect(confirm, &QPushButton::clicked, this, [&actions] { actions.confirm_routes(); });
  row->addWidget(hangup);
  row->addWidget(refresh);
  row->addWidget(confirm);
  // The route management is optional: with a null pointer the button is not created at all, and
  // the row ends after the confirm button.
  if (RouteManagement* routes = state_.routes) {
    auto* route_page = named_button("按钮_线路管理", QStringLiteral("线路管理"), box);
    route_page->setEnabled(play.route_management_enabled());
    connect(&play, &PlayState::route_management_enabled_changed, route_page, &QWidget::setEnabled);
    connect(route_page, &QPushButton::clicked, this, [routes, &play] {
      // The page changes only when route_page_clicked agrees. The switch is made through PlayState
      // rather than on a widget, so this page needs no access to the window's tabs.
      if (routes->route_page_clicked()) play.set_current_page(MainWindow::kRoutesPage);
    });
    row->addWidget(route_page);
  }
  return box;
}

QWidget* MainPage::make_tables() {
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("选择夹_表格"));
  GameTables& tables = state_.tables;
  tabs->addTab(new ReportView(tables.trains, QStringLiteral("超级列表框_火车"), tabs), QStringLiteral("火车"));
  tabs->addTab(new ReportView(tables.buildings, QStringLiteral("超级列表框_建筑"), tabs), QStringLiteral("建筑"));
  // The routes table gets a wrapping page, unlike the other two tables, because the reload button
  // has to sit below it in the same tab.
  auto* routes_page = new QWidget(tabs);
  auto* routes_layout = new QVBoxLayout(routes_page);
  routes_layout->setContentsMargins(0, 0, 0, 0);
  routes_layout->addWidget(new ReportView(tables.routes, QStringLiteral("超级列表框_详细列车1"), routes_page));
  auto* reload = named_button("按钮_不显示", QStringLiteral("不显示？按下"), routes_page);
  MainWindowActions& actions = state_.actions;
  while_disabled(reload, [&actions] { actions.reload_routes(); });
  routes_layout->addWidget(reload, 0, Qt::AlignRight);
  tabs->addTab(routes_page, QStringLiteral("线路"));
  return tabs;
}

// Reads the counters again before the base class handles the event, so the boxes are up to date
// when the page appears, whether or not a changed signal came first.
void MainPage::showEvent(QShowEvent* event) {
  show_table_boxes();
  QWidget::showEvent(event);
}

void MainPage::show_table_boxes() {
  const TableBoxes& counts = state_.tables.boxes;
  // Each box is paired with its text, so a new counter needs a member, a box in make_info_group
  // and a line here.
  const std::pair<QLineEdit*, std::string> boxes[] = {{houses_, counts.houses_text()},
                                                      {station_, counts.station_text()},
                                                      {passengers_, counts.passengers_text()},
                                                      {trains_, counts.trains_text()},
                                                      {waiting_, counts.waiting_text()}};
  for (const auto& [box, text] : boxes) {
    const QString shown = QString::fromStdString(text);
    // QLineEdit::setText clears the selection and moves the cursor even when the text is the same.
    // Skipping equal texts lets a user keep a number selected while the tables refresh.
    if (box->text() != shown) box->setText(shown);
  }
}

}  // namespace railmate
