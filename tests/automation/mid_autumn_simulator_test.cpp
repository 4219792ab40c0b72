// The mid-autumn event against the simulated game: every friend's rabbit is asked once and named
// in the log, and mixing makes mooncakes until an ingredient runs out.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "automation/mid_autumn/mid_autumn.h"
#include "claimed_refusals.h"
#include "core/activity_log.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class MidAutumnSimulatorTest : public testing_support::StartedSimulator {
 protected:
  static sim::SimulatorOptions three_of_each() {
    sim::SimulatorOptions options = world(5, 6);
    options.world.cases.mooncake_ingredients = 3;
    return options;
  }

  MidAutumnSimulatorTest() : StartedSimulator(three_of_each()) {}

  int lines_with(const std::string& part) {
    QCoreApplication::processEvents();
    int count = 0;
    for (const std::string& line : account.log().lines()) count += line.find(part) != std::string::npos;
    return count;
  }

  MidAutumn event{game, account.player(), account.friends().friends, account.definitions().mixture_defs};
};

TEST_F(MidAutumnSimulatorTest, ScanAsksEachRabbitOnceThenMixingRunsOutAfterThree) {
  const auto& friends = account.friends().friends.records();
  ASSERT_EQ(friends.size(), 6u);
  event.scan_friends_for_mooncakes();
  EXPECT_EQ(requests("/traindb/getMoonCake").size(), friends.size());
  for (const Friend& f : friends) EXPECT_EQ(lines_with("点击好友[" + f.qzonename + "]兔子 获得 【"), 1 + (lines_with("点击好友[" + f.qzonename + "]兔子 获得 【建造图】") > 0)) << f.qzonename;
  EXPECT_EQ(event.progress_text(), "0/6");
  ASSERT_GE(event.counts().size(), 6);  // five ingredients and the mooncakes

  // Three of each plus what the rabbits gave: the scarcest ingredient decides.
  int scarcest = 1000;
  for (int k = 0; k < 5; ++k) scarcest = std::min(scarcest, std::stoi(event.counts().item(k).text));
  EXPECT_EQ(event.mix_mooncakes(), scarcest);
  EXPECT_EQ(lines_with("成功合成一个月饼 数量+1"), scarcest);
  EXPECT_EQ(requests("/traindb/doMixture").size(), static_cast<std::size_t>(scarcest) + 1);
  EXPECT_EQ(event.counts().item(5).text, std::to_string(3 + scarcest) + "/200");  // the world starts with 3
  // The one refusal is the mixing that found an ingredient used up; the rabbits were asked once each.
  testing_support::expect_only_refusal(simulator, "/traindb/doMixture", "材料不足");
}

}  // namespace
}  // namespace railmate
