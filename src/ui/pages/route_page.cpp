/*
 * Builds the route management page: a route table on top and two tabs of controls below. The
 * friends tab searches a checklist and adds or withdraws routes, and the routes tab deletes routes
 * by rule or by selection. All work is done by RouteManagement, which receives the clicks and
 * reports enabled states, search hits and the table to show through signals. The deletion limits
 * are the exception: the controls write them straight into its DeleteRules as the user edits.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "automation/route_management/route_management.h"
#include "core/text.h"
#include "feature_pages.h"
#include "game/item_list_model.h"
#include "views/report_view.h"
#include "widgets.h"

namespace railmate {

namespace {

// Follows the button's enabled state in the engine.
template <class Signal>
void bind_enabled(QPushButton* button, bool now, RouteManagement& routes, Signal changed) {
  // The current state is applied first because the signal reports only later changes.
  button->setEnabled(now);
  QObject::connect(&routes, changed, button, &QPushButton::setEnabled);
}

// One rule: its check box, then a number box between the caption's two halves.
void add_rule(QGridLayout* grid, int row, const char* check_name, const char* box_name, const QString& before,
              const QString& after, bool& on, int& limit, QWidget* parent) {
  auto* check = new QCheckBox(before, parent);
  check->setObjectName(QString::fromUtf8(check_name));
  // The starting 0 is set before the connection below exists, so building the page does not write
  // to limit; only a later change of the text does.
  auto* box = new QLineEdit(QStringLiteral("0"), parent);
  box->setObjectName(QString::fromUtf8(box_name));
  box->setMaximumWidth(60);
  // on and limit are references into the engine's rules, captured as such by the lambdas, so the
  // rules have to outlive the tab.
  QObject::connect(check, &QCheckBox::toggled, parent, [&on](bool checked) { on = checked; });
  // textChanged fires on every keystroke, not on leaving the box. Typing 15 stores the result for
  // "1" first and then for "15", so a deletion started at once uses the text as it stands.
  QObject::connect(box, &QLineEdit::textChanged, parent,
                   [&limit](const QString& text) { limit = text_to_int(text.toStdString()); });
  grid->addWidget(check, row, 0);
  grid->addWidget(box, row, 1);
  grid->addWidget(new QLabel(after, parent), row, 2);
}

QWidget* make_friends_tab(RouteManagement& routes, QWidget* parent) {
  auto* tab = new QWidget(parent);
  auto* layout = new QGridLayout(tab);
  auto* friends = new QListView(tab);
  friends->setObjectName(QStringLiteral("选择列表框_好友1"));
  friends->setModel(&routes.checklist());
  // Lets the view measure one item and reuse its size, which keeps a long list fast but requires
  // all rows to be equally high.
  friends->setUniformItemSizes(true);
  // The list spans rows 0 to 3 of the left column; the search row and the two buttons take rows 0
  // to 2 on the right.
  layout->addWidget(friends, 0, 0, 4, 1);
  auto* name = new QLineEdit(tab);
  name->setObjectName(QStringLiteral("编辑框2"));
  auto* find = named_button("按钮11", QStringLiteral("查找"), tab);
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("好友名称:"), tab));
  search->addWidget(name);
  search->addWidget(find);
  layout->addLayout(search, 0, 1);
  // The search has two halves: the click only hands the name over, and the row found comes back
  // through found_friend_changed, which selects it and scrolls to it.
  QObject::connect(find, &QPushButton::clicked, &routes, [&routes, name] { routes.find_friend_clicked(name->text().toStdString()); });
  QObject::connect(&routes, &RouteManagement::found_friend_changed, friends, [friends](int row) {
    const QModelIndex index = friends->model()->index(row, 0);
    friends->setCurrentIndex(index);
    friends->scrollTo(index);
  });
  auto* add = named_button("按钮10", QStringLiteral("一键自动添加路线"), tab);
  bind_enabled(add, routes.add_routes_enabled(), routes, &RouteManagement::add_routes_enabled_changed);
  QObject::connect(add, &QPushButton::clicked, &routes, [&routes] { routes.add_routes_clicked(); });
  auto* withdraw = named_button("按钮7", QStringLiteral("一键自动删除未确认路线"), tab);
  bind_enabled(withdraw, routes.remove_unconfirmed_enabled(), routes, &RouteManagement::remove_unconfirmed_enabled_changed);
  QObject::connect(withdraw, &QPushButton::clicked, &routes, [&routes] { routes.remove_unconfirmed_clicked(); });
  layout->addWidget(add, 1, 1);
  layout->addWidget(withdraw, 2, 1);
  // The empty fourth row takes the spare height, so the controls stay together at the top.
  layout->setRowStretch(3, 1);
  return tab;
}

QWidget* make_routes_tab(RouteManagement& routes, ReportView* deletable, QWidget* parent) {
  auto* tab = new QWidget(parent);
  auto* layout = new QVBoxLayout(tab);
  auto* grid = new QGridLayout;
  // Must be a reference: a copy would leave the engine's rules untouched by the controls.
  DeleteRules& rules = routes.rules();
  add_rule(grid, 0, "选择框13", "编辑框3", QStringLiteral("删除超过"), QStringLiteral("天未发车的线路"), rules.days_on,
           rules.days, tab);
  add_rule(grid, 1, "选择框15", "编辑框5", QStringLiteral("删除载客量少于"), QStringLiteral("的线路"),
           rules.capacity_on, rules.capacity, tab);
  add_rule(grid, 2, "选择框14", "编辑框4", QStringLiteral("删除线路数少于"), QStringLiteral("的线路"),
           rules.friends_on, rules.friends, tab);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* by_rules = named_button("按钮12", QStringLiteral("删除规定线路"), tab);
  bind_enabled(by_rules, routes.delete_by_rules_enabled(), routes, &RouteManagement::delete_by_rules_enabled_changed);
  QObject::connect(by_rules, &QPushButton::clicked, &routes, [&routes] { routes.delete_by_rules_clicked(); });
  auto* selected = named_button("按钮1", QStringLiteral("删除已选的线路"), tab);
  bind_enabled(selected, routes.delete_selected_enabled(), routes, &RouteManagement::delete_selected_enabled_changed);
  // The selection is read at the moment of the click, from the table that make_route_page created.
  QObject::connect(selected, &QPushButton::clicked, &routes, [&routes, deletable] {
    std::vector<int> rows;
    for (const QModelIndex& index : deletable->selectionModel()->selectedRows()) rows.push_back(index.row());
    // selectedRows promises no order, so rows picked as 5 and then 2 are passed on as 2, 5. With
    // nothing selected the engine gets an empty list.
    std::sort(rows.begin(), rows.end());
    routes.delete_selected_clicked(rows);
  });
  buttons->addWidget(by_rules);
  buttons->addWidget(selected);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(named_label("标签29", QStringLiteral("正在发送到你站点的列车不许删除!"), tab));
  layout->addStretch();
  return tab;
}

}  // namespace

QWidget* make_route_page(RouteManagement& routes, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* all = new ReportView(routes.routes_table(), QStringLiteral("超级列表框_详细列车1"), page);
  // Created before the tabs, because the delete button in the routes tab needs this view for its
  // selection.
  auto* deletable = new ReportView(routes.deletable().table(), QStringLiteral("超级列表框_详细列车2"), page);
  deletable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The deletable routes take the place of the routes table while the 线路 tab is shown.
  auto show_deletable = [all, deletable](bool shown) {
    all->setVisible(!shown);
    deletable->setVisible(shown);
  };
  // Applied once by hand so that exactly one of the two tables is visible before the first signal.
  show_deletable(routes.deletable_routes_shown());
  QObject::connect(&routes, &RouteManagement::deletable_routes_shown_changed, page, show_deletable);
  // Both tables have the same stretch, but a hidden widget takes no space in a layout, so the
  // visible one fills the whole area.
  layout->addWidget(all, 1);
  layout->addWidget(deletable, 1);
  auto* tabs = new QTabWidget(page);
  tabs->setObjectName(QStringLiteral("选择夹3"));
  tabs->addTab(make_friends_tab(routes, tabs), QStringLiteral("好友"));
  tabs->addTab(make_routes_tab(routes, deletable, tabs), QStringLiteral("线路"));
  // Connected after the tabs are added, since adding the first tab already emits currentChanged.
  // The engine receives the bare index, 0 for friends and 1 for routes, so the tab order is part
  // of the contract.
  QObject::connect(tabs, &QTabWidget::currentChanged, &routes, [&routes](int index) { routes.route_tab_changed(index); });
  layout->addWidget(tabs);
  return page;
}

}  // namespace railmate
