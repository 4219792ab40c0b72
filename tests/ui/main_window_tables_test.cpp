/*
 * Checks how the table views work on their models: the selection follows a row's key when rows are
 * replaced, column widths and hidden columns come from the model, and a long list is read only as
 * far as it is painted. The first test goes through a whole main window, the others put a
 * ReportView directly on a model.
 */
#include <gtest/gtest.h>

#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QTableView>

#include "main_window_fixture.h"
#include "views/report_view.h"

namespace railmate {
namespace {

using testing_support::child;
using testing_support::MainWindowFixture;

// The key identifies the train across updates; of the cells only the name and the countdown vary.
TableRow train(const std::string& key, const std::string& name, const std::string& countdown) {
  return TableRow{key, {name, "120", "36", "12-14 22:00:00", countdown}, 0};
}

TEST(MainWindowTables, ATableKeepsItsSelectionWhileRowsComeAndGo) {
  MainWindowFixture fixture;
  fixture.settings.set_first_login_pending("10001", false);
  MainWindow window(fixture.state());
  auto* view = child<QTableView>(window, "超级列表框_火车");
  ASSERT_NE(view, nullptr);
  TableModel& trains = fixture.tables.trains;
  trains.set_rows(
      {train("0:1", "蒸汽机车", "00:10"), train("0:2", "和谐号", "00:20"), train("0:3", "绿皮车", "00:30")});
  view->selectRow(1);

  // A train comes back before the selected one, another leaves, the countdowns move.
  trains.set_rows(
      {train("0:4", "复兴号", "00:05"), train("0:1", "蒸汽机车", "00:09"), train("0:2", "和谐号", "00:19")});
  const QModelIndexList selected = view->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  // 和谐号 has the key 0:2 and moved from row 1 to row 2, because 0:4 came in at the top. A selection
  // kept by row number would now be on 蒸汽机车.
  EXPECT_EQ(selected[0].row(), 2);
  EXPECT_EQ(trains.cell(selected[0].row(), 0), "和谐号");
  EXPECT_EQ(view->model()->data(view->model()->index(2, 4)).toString(), QStringLiteral("00:19"));
}

TEST(MainWindowTables, ColumnsTakeTheModelsWidthsAndHiddenColumnsStayHidden) {
  MainWindowFixture fixture;
  ReportView routes(fixture.tables.routes, QStringLiteral("超级列表框_详细列车1"));
  EXPECT_TRUE(routes.isColumnHidden(0));  // ID
  EXPECT_EQ(routes.columnWidth(1), 50);   // 序号
  EXPECT_EQ(routes.columnWidth(7), 360);  // 此线路经过的好友
  EXPECT_TRUE(routes.isColumnHidden(8));
  EXPECT_TRUE(routes.isColumnHidden(9));
}

TEST(MainWindowTables, TheFriendsViewAsksOnlyForShownRows) {
  MainWindowFixture fixture;
  std::vector<Friend> friends(5000);
  for (int i = 0; i < 5000; ++i) {
    friends[i].uid = std::to_string(1000 + i);
    friends[i].qzonename = "好友" + std::to_string(i);
    friends[i].exp = "100";
  }
  fixture.friends.friends.assign(std::move(friends));
  // Makes the model offer all 5000 rows, so whatever limits the reads below is the view and not
  // the model.
  fixture.friends.view.show_rows(5000);

  // Counts the cells the view asks for while it paints.
  struct CountingModel : QIdentityProxyModel {
    // Mutable because data() is const.
    mutable int asked = 0;
    QVariant data(const QModelIndex& index, int role) const override {
      if (role == Qt::DisplayRole) ++asked;
      return QIdentityProxyModel::data(index, role);
    }
  } counting;
  // The counter sits between the view and the friends model, and is declared before the view so
  // that it outlives it.
  counting.setSourceModel(&fixture.friends.view);
  ReportView view(counting, QStringLiteral("好友列表"));
  // The fixed height limits how many rows can be painted, which the upper bound relies on.
  view.resize(400, 300);
  view.show();
  view.grab();
  EXPECT_EQ(view.model()->rowCount(), 5000);
  EXPECT_GT(counting.asked, 0);
  // The bound is 240 cells; reading even one cell of each row would take 5000.
  EXPECT_LT(counting.asked, 6 * 40);  // a screenful of rows, not thousands
}

}  // namespace
}  // namespace railmate
