// The money a player-data load shows, read from the reply's text.
#include <gtest/gtest.h>

#include <limits>

#include "game/player_summary.h"
#include "session/player_data.h"

namespace railmate {
namespace {

TEST(PlayerSummaryTest, MoneyIsReadFromTheLoadAndSaturatesBeyondSixtyFourBits) {
  const struct {
    const char* text;
    int64_t money;
  } cases[] = {
      {"12345", 12345},
      {"-7", -7},
      {"1e30", std::numeric_limits<int64_t>::max()},
      {"-1e30", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) {
    PlayerSummary summary;
    PlayerDisplay display;
    display.money = c.text;
    summary.show(display);
    EXPECT_EQ(summary.money_value(), c.money) << c.text;
  }
}

}  // namespace
}  // namespace railmate
