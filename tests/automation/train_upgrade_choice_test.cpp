// The train kind picked for upgrades reaches the next upgrade pass, without a new session start.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "car_def_fixture.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

using testing_support::car;

class TrainUpgradeChoiceTest : public testing_support::LoopbackGameFixture {
 protected:
  TrainUpgradeChoiceTest() {
    DefinitionTables& definitions = account.definitions();
    definitions.car_defs = {car("3", "蒸汽", "3", "12", "40", "100"), car("4", "快车", "5", "10", "80", "500"),
                            car("5", "和谐号", "6", "10", "90", "900")};
    for (std::size_t i = 1; i < definitions.car_defs.size(); ++i) definitions.car_defs[i].display = "1";
    PlayerData& data = account.player().data;
    data.tok = "TOK";
    data.sl = "5";
    RouteTrain route;  // a 蒸汽 on route 900, back home
    route.id = 8;
    route.oid = 900;
    route.ctid = 3;
    route.arr_here = "null";
    route.arr_or = "null";
    data.route_trains = {route};
    account.trains().trains = build_train_list(data.local_trains, data.route_trains, definitions.car_defs);
  }

  // 组合框_列车 set to `kind` and 保存 pressed.
  void pick_and_save(const std::string& kind) {
    Settings& settings = account.settings();
    settings.auto_upgrade_trains = true;
    settings.upgrade_train_kind = kind;
    ASSERT_TRUE(account.save_settings());
  }

  // The game takes the upgrade and lists the train as the kind it became.
  void game_upgrades_to(const std::string& ctid) {
    queue_game_reply(R"({"res":0,"sid":8,"ctid":")" + ctid + R"("})");
    queue_game_reply(R"({"res":0,"trs":[{"arr_here":null,"arr_or":null,"id":"8","oid":"900","sidx":"0","ctid":")" +
                     ctid + R"("}]})");
  }

  std::vector<int> upgraded_to() {
    std::vector<int> pids;
    for (const sim::Request& request : requests("/traindb/TrainUpgrade")) {
      pids.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object()["pid"].toInt());
    }
    return pids;
  }
};

TEST_F(TrainUpgradeChoiceTest, TheSavedKindReachesTheNextUpgradePass) {
  account.refresh_tables();  // nothing picked yet
  EXPECT_TRUE(upgraded_to().empty());

  pick_and_save("快车");
  game_upgrades_to("4");
  account.refresh_tables();
  EXPECT_EQ(upgraded_to(), std::vector<int>{4});
  EXPECT_EQ(log_lines().back(), "升级火车成功! [蒸汽] → [快车] 金币 -500");

  pick_and_save("和谐号");
  game_upgrades_to("5");
  account.refresh_tables();
  EXPECT_EQ(upgraded_to(), (std::vector<int>{4, 5}));
}

}  // namespace
}  // namespace railmate
