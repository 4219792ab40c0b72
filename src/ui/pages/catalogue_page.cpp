/*
 * Builds the catalogue page: choosing a row in the passenger table asks the session for that
 * passenger's buildings, which the second table shows through its model. Lookups are called
 * straight from the click and selection handlers, and the widgets only display models that belong
 * to the session.
 */
#include <QGridLayout>
#include <QItemSelectionModel>

#include "game/cargo_catalogue.h"
#include "pages.h"
#include "views/report_view.h"
#include "widgets.h"

namespace railmate {

QWidget* make_catalogue_page(const MainWindowState& state, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* grid = new QGridLayout(page);
  CargoCatalogue& cargo = state.cargo;
  MainWindowActions& actions = state.actions;
  auto* passengers = new ReportView(cargo.passengers, QStringLiteral("超级列表框_图谱查询_乘客列表"), page);
  auto* buildings = new ReportView(cargo.buildings, QStringLiteral("超级列表框_建筑物"), page);
  // Shown while the buildings of the chosen passenger are looked up.
  auto* loading = named_label("标签_Lodaing", QStringLiteral("正在查找建筑物..."), page);
  loading->hide();
  auto* refresh = named_button("按钮_刷新图谱查询", QStringLiteral("刷"), page);
  QObject::connect(refresh, &QPushButton::clicked, page, [refresh, &actions] {
    // Disabled for the length of the call, so a click cannot start a second load meanwhile.
    refresh->setEnabled(false);
    actions.load_cargo_catalogue();
    refresh->setEnabled(true);
  });
  QObject::connect(passengers->selectionModel(), &QItemSelectionModel::currentRowChanged, page,
                   [&actions, loading](const QModelIndex& current) {
                     // With no current row, as after the table is emptied, the index is invalid
                     // and its row would be -1.
                     if (!current.isValid()) return;
                     loading->show();
                     actions.show_cargo_buildings(current.row());
                     loading->hide();
                   });
  grid->addWidget(passengers, 0, 0, 2, 1);
  grid->addWidget(refresh, 0, 1, Qt::AlignLeft);
  grid->addWidget(loading, 0, 2);
  grid->addWidget(buildings, 1, 1, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  return page;
}

}  // namespace railmate
