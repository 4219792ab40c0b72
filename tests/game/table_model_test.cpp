#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <QSize>
#include <random>
#include <string>
#include <vector>

#include "game/item_list_model.h"
#include "game/table_model.h"

namespace railmate {
namespace {

// Counts what a model tells its views.
struct Signals {
  // The lambdas capture this and have no receiver object, so Qt keeps them connected until the
  // model goes. A Signals must therefore stay in place and outlast the model's last signal.
  explicit Signals(QAbstractItemModel& model) {
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++moved; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changed; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
  }
  int inserted = 0, removed = 0, moved = 0, changed = 0, resets = 0;
};

std::vector<TableRow> rows_of(const std::vector<std::string>& keys, const std::string& suffix = "") {
  std::vector<TableRow> rows;
  // The suffix changes the text but not the key, so a row can stay the same row with a new first
  // cell.
  for (const std::string& key : keys) rows.push_back(TableRow{key, {key + suffix, "x"}, 0});
  return rows;
}

std::vector<std::string> first_column(const TableModel& model) {
  std::vector<std::string> cells;
  for (int row = 0; row < model.size(); ++row) cells.push_back(model.cell(row, 0));
  return cells;
}

TEST(TableModel, AnUnchangedRefreshSignalsNothing) {
  TableModel model({{"A", 50}, {"B", 0}});
  model.set_rows(rows_of({"a", "b", "c"}));
  // Connected after the first fill, so only the second set_rows is counted.
  Signals seen(model);
  model.set_rows(rows_of({"a", "b", "c"}));
  EXPECT_EQ(seen.inserted + seen.removed + seen.moved + seen.changed + seen.resets, 0);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 0);
}

TEST(TableModel, AChangedCellIsSignalledForItsRowAndColumnOnly) {
  TableModel model({{"A", 50}, {"B", 0}});
  model.set_rows(rows_of({"a", "b", "c"}));
  QModelIndex top_left, bottom_right;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& tl, const QModelIndex& br) {
    top_left = tl;
    bottom_right = br;
  });
  auto rows = rows_of({"a", "b", "c"});
  rows[1].cells[1] = "y";
  model.set_rows(rows);
  // The reported range is the single cell at row 1, column 1, so a view need not repaint more.
  EXPECT_EQ(top_left.row(), 1);
  EXPECT_EQ(bottom_right.row(), 1);
  EXPECT_EQ(top_left.column(), 1);
  EXPECT_EQ(bottom_right.column(), 1);
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "y");
}

// Random refreshes: the model ends up with exactly the new rows, never resets, and a view's
// remembered row (a persistent index) still points at the same key when that key stays.
TEST(TableModel, KeyedRefreshesKeepRowsThatStay) {
  // A fixed seed gives the same rounds on each run of a build, so a failing round can be repeated.
  std::mt19937 random(7);
  TableModel model({{"A", 50}, {"B", 0}});
  Signals seen(model);
  std::vector<std::string> keys;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> next;
    for (const std::string& key : keys) {
      // One key in four goes on average, then up to three come in, drawn from 40 names so that
      // repeats can occur. The swap in about a third of the rounds provokes moves.
      if (random() % 4 != 0) next.push_back(key);
    }
    for (int i = random() % 4; i > 0; --i) {
      next.insert(next.begin() + random() % (next.size() + 1), std::to_string(random() % 40));
    }
    if (!next.empty() && random() % 3 == 0) {
      std::swap(next[random() % next.size()], next[random() % next.size()]);
    }

    // Entry i of remembered and of before both describe old row i, so both have to be taken before
    // set_rows.
    std::vector<QPersistentModelIndex> remembered;
    for (int row = 0; row < model.size(); ++row) remembered.emplace_back(model.index(row, 0));
    const std::vector<std::string> before = first_column(model);
    model.set_rows(rows_of(next, "·"));
    std::vector<std::string> expected;
    for (const std::string& key : next) expected.push_back(key + "·");
    ASSERT_EQ(first_column(model), expected) << "round " << round;
    for (std::size_t i = 0; i < remembered.size(); ++i) {
      // An index turns invalid when its row is removed; the others must show the text they showed
      // before, wherever their row went.
      if (remembered[i].isValid()) {
        EXPECT_EQ(model.cell(remembered[i].row(), 0), before[i]);
      }
    }
    keys = next;
  }
  EXPECT_EQ(seen.resets, 0);
  // Makes sure the rounds really exercised moving rows.
  EXPECT_GT(seen.moved, 0);
}

TEST(TableModel, RepeatedKeysAreToldApartByOrder) {
  TableModel model({{"A", 50}, {"B", 0}});
  model.set_rows(rows_of({"a", "a", "b"}));
  // The key alone cannot name this row. Counting repeats does: it is the second a, and there is
  // still a second a once b has gone to the front.
  QPersistentModelIndex second_a(model.index(1, 0));
  model.set_rows(rows_of({"b", "a", "a"}));
  EXPECT_EQ(first_column(model), (std::vector<std::string>{"b", "a", "a"}));
  EXPECT_TRUE(second_a.isValid());
}

// A computed table shows what its source says now, keeps a written cell until the next refresh
// and still tells views which rows came and went.
TEST(TableModel, AComputedTableAsksItsSourceAndKeepsRowsByKey) {
  TableModel model({{"A", 50}, {"B", 0}});
  std::vector<std::string> names{"a", "b", "c"};
  const auto source = [&names](int row, int column) { return names.at(row) + std::to_string(column); };
  model.set_rows(rows_of(names), source);
  EXPECT_EQ(first_column(model), (std::vector<std::string>{"a0", "b0", "c0"}));
  model.set_cell(1, 1, "written");
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "written");
  EXPECT_EQ(model.cell(1, 0), "b0");
  // Cells written in any order each keep their own column.
  model.set_cell(2, 1, "c-late");
  model.set_cell(2, 0, "c-first");
  model.set_cell(2, 1, "c-again");
  EXPECT_EQ(model.cell(2, 0), "c-first");
  EXPECT_EQ(model.cell(2, 1), "c-again");
  EXPECT_EQ(model.cell(1, 1), "written");
  EXPECT_EQ(model.cell(0, 1), "a1");

  const QPersistentModelIndex kept(model.index(2, 0));
  Signals seen(model);
  names = {"c", "d"};
  model.set_rows(rows_of(names), source);
  EXPECT_EQ(seen.resets, 0);
  EXPECT_EQ(seen.removed, 1);
  EXPECT_EQ(seen.inserted, 1);
  EXPECT_EQ(seen.changed, 1);
  EXPECT_EQ(kept.row(), 0);
  EXPECT_EQ(first_column(model), (std::vector<std::string>{"c0", "d0"}));
  EXPECT_EQ(model.cell(1, 1), "d1");

  model.set_rows(rows_of({"x"}));  // stored again: the texts given
  EXPECT_EQ(first_column(model), (std::vector<std::string>{"x"}));
}

TEST(ItemListModel, RefillsInPlaceAndKeepsTicksOfTheSameValue) {
  ItemListModel list(true);
  list.set_items({{"A", 1}, {"B", 2}, {"C", 3}});
  list.set_checked(0, true);
  list.set_checked(2, true);
  Signals seen(list);
  // Value 1 stays and keeps its tick, value 3 goes and takes its tick along, and value 9 starts
  // unticked.
  list.set_items({{"A", 1}, {"X", 9}});
  EXPECT_EQ(seen.resets, 0);
  EXPECT_EQ(seen.removed, 1);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.checked_values(), (std::vector<int64_t>{1}));
  EXPECT_EQ(list.data(list.index(1), Qt::UserRole).toLongLong(), 9);
  EXPECT_TRUE(list.setData(list.index(1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(list.checked_values(), (std::vector<int64_t>{1, 9}));
  // take removes the item it returns, so X moves up to index 0.
  EXPECT_EQ(list.take(0).text, "A");
  EXPECT_EQ(list.item(0).text, "X");
}

}  // namespace
}  // namespace railmate
