// The VIP gift box from the strict simulated game, once a day.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <regex>

#include "automation/vip_gift.h"
#include "core/activity_log.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class VipGiftSimulatorTest : public testing_support::StartedSimulator {
 protected:
  std::vector<std::string> gift_lines() {
    QCoreApplication::processEvents();
    std::vector<std::string> lines;
    for (const std::string& line : account.log().lines()) {
      if (line.find("领取特权:") != std::string::npos) lines.push_back(line.substr(line.find("领取特权:")));
    }
    return lines;
  }
};

TEST_F(VipGiftSimulatorTest, TheGiftIsLoggedOnceADay) {
  claim_vip_gift(game, account.player().data, account.events());
  const auto lines = gift_lines();  // newest first
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("领取特权:获得经验\\+[1-9][0-9]*EXP"))) << lines[2];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("领取特权:获得金币\\+[1-9][0-9]*"))) << lines[1];
  EXPECT_EQ(lines[0], "领取特权:x1 极速燃油");

  simulator.refusals().provoked_on_purpose();  // a second claim on the same day
  claim_vip_gift(game, account.player().data, account.events());  // refused: already taken today
  EXPECT_EQ(requests("/traindb/GiftBoxSend").size(), 2u);
  EXPECT_EQ(gift_lines().size(), 3u);
}

}  // namespace
}  // namespace railmate
