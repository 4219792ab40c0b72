// The pages 线路管理 and 中秋猜题 over the simulated game, found by their controls' names.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "automation/game_tables.h"
#include "automation/mid_autumn/mid_autumn.h"
#include "automation/route_management/route_management.h"
#include "claimed_refusals.h"
#include "named_child.h"
#include "pages/feature_pages.h"
#include "started_simulator.h"

namespace railmate {
namespace {

using testing_support::child;

// Drives the route page and the mid-autumn page over a simulated game with known route and
// ingredient cases, clicking controls and reading the lists' models. The fixture builds both
// feature objects on one started account, and each test wraps one of them in a page. A click
// passes through the feature object to the account and the game, and the outcome shows up as rows
// in the view. The tests read those rows straight after click(), so a page has to finish its work
// before the click returns.
class FeaturePagesTest : public testing_support::StartedSimulator {
 protected:
  // Static because the constructor calls it to build the base class, before this object's own
  // members exist.
  static sim::SimulatorOptions route_cases() {
    sim::SimulatorOptions options = world(7, 25);
    options.world.pending_route_requests = 0;
    options.world.cases.route_cases = true;
    options.world.cases.mooncake_ingredients = 3;
    return options;
  }

  FeaturePagesTest() : StartedSimulator(route_cases()) {}

  void reload_without_fetch() {
    TablesContext context = account.tables_context();
    reload_routes(context, account.tables(), false);
  }

  // The base class is complete before this initializer runs, so the started account can be read
  // here. The captured this stays valid because the fixture owns routes.
  RouteManagement routes{{game, account.player(), account.trains(), account.tables().routes,
                          account.friends().checklist, front_end, true, [this] { reload_without_fetch(); }}};
  MidAutumn event{game, account.player(), account.friends().friends, account.definitions().mixture_defs};
};

TEST_F(FeaturePagesTest, RoutePageShowsTheDeletableRoutesOnItsRoutesTabAndLeavesByTheRules) {
  // With a null parent the unique_ptr alone owns the page, and as a local it is destroyed before
  // the fixture's routes.
  std::unique_ptr<QWidget> page(make_route_page(routes, nullptr));
  // Children of a window that isn't shown report isVisible() as false, so the tab checks below
  // need this.
  page->show();
  auto* tabs = child<QTabWidget>(*page, "选择夹3");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "好友");
  EXPECT_EQ(tabs->tabText(1), "线路");
  for (const char* name : {"按钮10", "按钮7", "按钮11", "按钮1", "按钮12"}) child<QPushButton>(*page, name);
  child<QLabel>(*page, "标签29");
  auto* all = child<QTableView>(*page, "超级列表框_详细列车1");
  auto* deletable = child<QTableView>(*page, "超级列表框_详细列车2");
  EXPECT_TRUE(all->isVisible());
  EXPECT_FALSE(deletable->isVisible());

  tabs->setCurrentIndex(1);
  EXPECT_FALSE(all->isVisible());
  EXPECT_TRUE(deletable->isVisible());
  ASSERT_EQ(deletable->model()->rowCount(), 2);
  EXPECT_EQ(deletable->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(deletable->isColumnHidden(7));
  EXPECT_EQ(deletable->columnWidth(10), 136);

  // With this box ticked and 12 in the field, 按钮12 takes one of the two routes off the list.
  child<QCheckBox>(*page, "选择框15")->setChecked(true);
  child<QLineEdit>(*page, "编辑框5")->setText("12");
  for (const char* name : {"选择框13", "选择框14"}) child<QCheckBox>(*page, name);
  for (const char* name : {"编辑框3", "编辑框4"}) child<QLineEdit>(*page, name);
  child<QPushButton>(*page, "按钮12")->click();
  EXPECT_EQ(deletable->model()->rowCount(), 1) << "the small train's route is left, the larger one's kept";
  EXPECT_TRUE(child<QPushButton>(*page, "按钮12")->isEnabled());

  deletable->selectAll();
  child<QPushButton>(*page, "按钮1")->click();
  EXPECT_EQ(deletable->model()->rowCount(), 0);
}

TEST_F(FeaturePagesTest, FriendSearchSelectsTheFoundFriend) {
  std::unique_ptr<QWidget> page(make_route_page(routes, nullptr));
  auto* friends = child<QListView>(*page, "选择列表框_好友1");
  // Row 3 rather than row 0, so a list whose current row stays at the top fails the comparison.
  const std::string wanted = account.friends().checklist.item(3).text;
  child<QLineEdit>(*page, "编辑框2")->setText(QString::fromStdString(wanted));
  child<QPushButton>(*page, "按钮11")->click();
  EXPECT_EQ(friends->currentIndex().data().toString().toStdString(), wanted);
}

TEST_F(FeaturePagesTest, MidAutumnPageShowsTheCountsAsIconsAndMixes) {
  std::unique_ptr<QWidget> page(make_mid_autumn_page(event, nullptr));
  for (const char* name : {"按钮17", "按钮18", "按钮20", "按钮19", "按钮13", "按钮14", "按钮15"}) {
    child<QPushButton>(*page, name);
  }
  child<QWidget>(*page, "功能区");
  child<QLineEdit>(*page, "编辑框6");
  EXPECT_EQ(child<QLabel>(*page, "标签18")->text(), "等待操作");
  EXPECT_EQ(child<QLabel>(*page, "标签19")->text(), "0/0");
  auto* counts = child<QListView>(*page, "超级列表框_中秋猜题");
  EXPECT_EQ(counts->model()->rowCount(), 0) << "nothing is loaded before the first click";

  child<QPushButton>(*page, "按钮19")->click();
  EXPECT_EQ(simulator.main_server().recorder().size(), 0u) << "合成广寒宫 does nothing";
  child<QPushButton>(*page, "按钮20")->click();
  ASSERT_EQ(counts->model()->rowCount(), 6);  // five ingredients and the mooncakes
  for (int row = 0; row < 6; ++row) {
    // value<QIcon>() gives a null icon when the role holds nothing convertible, so a missing
    // picture fails here too.
    EXPECT_FALSE(counts->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << row;
  }
  EXPECT_EQ(counts->model()->index(0, 0).data().toString(), "3/1");
  EXPECT_EQ(counts->model()->index(5, 0).data().toString(), "3/200");

  child<QPushButton>(*page, "按钮18")->click();
  // One click mixes until an ingredient runs out: the first falls from 3 to 0 while the mooncakes
  // rise by the same three, from 3 to 6.
  EXPECT_EQ(counts->model()->index(5, 0).data().toString(), "6/200");
  EXPECT_EQ(counts->model()->index(0, 0).data().toString(), "0/1");
  EXPECT_TRUE(child<QPushButton>(*page, "按钮18")->isEnabled());
  EXPECT_EQ(child<QProgressBar>(*page, "进度条2")->value(), 0);
  // Mixing ends at the game's refusal once an ingredient is used up, and at nothing else.
  testing_support::expect_only_refusal(simulator, "/traindb/doMixture", "材料不足");
}

}  // namespace
}  // namespace railmate
