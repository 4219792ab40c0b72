/*
 * Checks how an experience total and a level table become the level and progress texts, or nothing
 * when no level fits.
 */
#include <gtest/gtest.h>

#include "game/level_display.h"

namespace railmate {
namespace {

TEST(LevelDisplay, FindsTheFirstLevelAboveTheExperience) {
  const std::vector<LevelDef> levels{{"1", "a", "0"}, {"2", "b", "100"}, {"3", "c", "300"}};
  struct Case {
    const char* exp;
    std::optional<LevelDisplay> shown;
  };
  // 50 lies below the 100 of level 2, so the level shown is 2 - 1 with 50/100. 300 has no higher
  // threshold and gives nothing, while 21000000 gets level 61 although the table ends at 3.
  for (const Case& c :
       {Case{"50", LevelDisplay{"1", "50/100"}}, Case{"100", LevelDisplay{"2", "100/300"}}, Case{"300", std::nullopt},
        Case{"21000000", LevelDisplay{"61", "21000000/满级"}}, Case{"30000000", LevelDisplay{"61", "30000000/满级"}}}) {
    SCOPED_TRACE(c.exp);
    const auto shown = level_display(c.exp, levels);
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) {
      EXPECT_EQ(shown->level, c.shown->level);
      EXPECT_EQ(shown->experience, c.shown->experience);
    }
  }
}

TEST(LevelDisplay, TheLowestLevelNumberGoesBelowItWithoutOverflow) {
  // The number shown is one less than the row's, so -2147483648 needs more than 32 bits.
  const auto shown = level_display("5", {{"-2147483648", "x", "10"}});
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->level, "-2147483649");
}

}  // namespace
}  // namespace railmate
