/*
 * Builds one column with a titled list per collection set, above a button that refreshes them and
 * one that opens the catalogue. The lists show the session's models, so a refresh changes the
 * models and the views follow.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QListView>
#include <QVBoxLayout>

#include "game/cargo_catalogue.h"
#include "game/collections_loader.h"
#include "pages.h"
#include "widgets.h"

namespace railmate {

QWidget* make_collections_page(const MainWindowState& state, std::function<void()> show_catalogue, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* grid = new QGridLayout(page);
  const auto& names = collection_set_names();
  for (int set = 0; set < kCollectionSets; ++set) {
    // The same index picks the title, the model and the grid column, so names and lists must be in
    // the same order.
    const QString title = QString::fromUtf8(names[set]);
    auto* group = new QGroupBox(title, page);
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setContentsMargins(4, 4, 4, 4);
    auto* list = new QListView(group);
    list->setObjectName(QStringLiteral("列表框_") + title);
    list->setModel(&state.collections.lists[set]);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    group_layout->addWidget(list);
    grid->addWidget(group, 0, set);
  }
  MainWindowActions& actions = state.actions;
  auto* refresh = named_button("按钮8", QStringLiteral("刷新图谱"), page);
  while_disabled(refresh, [&actions] { actions.refresh_collections(); });
  auto* lookup = named_button("按钮16", QStringLiteral("图片查询"), page);
  const TableModel& passengers = state.cargo.passengers;
  QObject::connect(lookup, &QPushButton::clicked, page, [&actions, &passengers, show_catalogue] {
    // Loads only while the catalogue is empty: at 0 passengers the click asks for it before the
    // page is shown, at 1 or more the page opens at once.
    if (passengers.size() == 0) actions.load_cargo_catalogue();
    show_catalogue();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(refresh);
  buttons->addWidget(lookup);
  grid->addLayout(buttons, 1, 0, 1, kCollectionSets);
  return page;
}

}  // namespace railmate
