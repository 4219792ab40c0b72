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
  auto* loading = named_label("标签_Lodaing", QStringLiteral("正在读取乘客列表..."), page);
  loading->hide();
  auto* refresh = named_button("按钮_刷新图谱查询", QStringLiteral("刷"), page);
  QObject::connect(refresh, &QPushButton::clicked, page, [refresh, loading, &actions] {
    refresh->setEnabled(false);
    loading->show();
    actions.load_cargo_catalogue();
    loading->hide();
    refresh->setEnabled(true);
  });
  QObject::connect(passengers->selectionModel(), &QItemSelectionModel::currentRowChanged, page,
                   [&actions](const QModelIndex& current) {
                     if (current.isValid()) actions.show_cargo_buildings(current.row());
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
