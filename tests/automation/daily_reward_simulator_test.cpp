// The daily login reward against the strict simulated game, which checks each body piece by
// piece and gives each claim only while claims are left.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "automation/daily_reward.h"
#include "automation/play_state.h"
#include "automation/reward_page.h"
#include "core/activity_log.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class DailyRewardSimulatorTest : public testing_support::StartedSimulator {
 protected:
  std::vector<std::string> reward_lines() {
    QCoreApplication::processEvents();
    std::vector<std::string> lines;
    for (const std::string& line : account.log().lines()) {
      if (line.find("连续登录获得:") != std::string::npos) lines.push_back(line.substr(line.find("连续登录获得:")));
    }
    return lines;
  }

  PlayState state;
  RewardPage page;
  DailyReward reward{game, account.player().data, account.definitions(), state, page, account.events()};
};

TEST_F(DailyRewardSimulatorTest, TodaysClaimsAreTakenByKeywordOnceAndNotAgain) {
  reward.fetch_daily_login_data(RewardClaimSettings{true, "极速燃油"});
  for (int i = 0; i < RewardPage::kButtons; ++i) EXPECT_FALSE(page.button(i).caption.isEmpty()) << i;
  ASSERT_NE(page.auto_claim_button(), RewardPage::kNoButton);
  const auto claims = requests("/traindb/getDailyConLoginGift");
  ASSERT_FALSE(claims.empty());
  EXPECT_EQ(reward_lines(), std::vector<std::string>(claims.size(), "连续登录获得:x1 极速燃油"));
  EXPECT_EQ(page.claims_left(), 0);
  EXPECT_EQ(state.current_page(), PlayState::kFirstPage);

  // Later the same day the game has nothing left to give: the page stays as it is.
  reward.fetch_daily_login_data(RewardClaimSettings{true, "极速燃油"});
  EXPECT_EQ(requests("/traindb/getDailyConLoginData").size(), 2u);
  EXPECT_EQ(requests("/traindb/getDailyConLoginGift").size(), claims.size());
  EXPECT_EQ(state.current_page(), PlayState::kFirstPage);
}

}  // namespace
}  // namespace railmate
