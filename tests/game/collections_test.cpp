/*
 * Pins how the counts in a collection reply turn into display lists, progress entries and the
 * codes still wanted. A reply is either built by reply_with or parsed from JSON, then passed to
 * collection_lists. The catalogue has four sets of nine kinds, each set shown in tiers of four,
 * three and two. An incomplete kind is wanted when the kinds it rests on are complete or its set
 * was completed before, and the second set joins in when the first has been completed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "game/collections.h"

namespace railmate {
namespace {

// A reply where every kind has `counts` (by catalogue key) or 0, and the sets' has texts.
HasCollectReply reply_with(std::array<std::string, 4> has, std::map<std::string, int> counts = {}) {
  HasCollectReply reply;
  reply.has = has;
  const auto& catalogue = collection_catalogue();
  for (std::size_t k = 0; k < catalogue.size(); ++k) {
    // The map is keyed by the catalogue's own key, while the reply's counts follow catalogue
    // position. The two differ: key "11" sits at position 9.
    const auto found = counts.find(catalogue[k].key);
    reply.counts[k] = std::to_string(found == counts.end() ? 0 : found->second);
  }
  return reply;
}

constexpr std::array<bool, 4> kAllOn{true, true, true, true};

TEST(Collections, CatalogueHoldsFourSetsOfNine) {
  std::array<int, 4> per_set{};
  // The set number is used as an index, so it counts from 0 to 3.
  for (const auto& entry : collection_catalogue()) ++per_set[entry.set];
  EXPECT_EQ(per_set, (std::array<int, 4>{9, 9, 9, 9}));
}

// The pyramid of a set never completed, and what changes once it has been.
TEST(Collections, WantedCodesFollowThePyramid) {
  struct Case {
    const char* what;
    std::array<std::string, 4> has;
    std::map<std::string, int> counts;
    std::array<bool, 4> on;
    std::string wanted;
  };
  // 城市之家 T1 counts 30, 30, 12, 30 and 劳动模范 below its goal.
  const std::map<std::string, int> city{{"1", 30}, {"2", 30}, {"3", 12}, {"4", 30}, {"5", 3}};
  // Each kind of the first set stands exactly at its goal (30, 10 or 5), so this set adds no codes
  // itself, and whatever is wanted must come from the second set.
  const std::map<std::string, int> city_done{{"1", 30}, {"2", 30}, {"3", 30}, {"4", 30}, {"5", 10},
                                             {"6", 10}, {"7", 10}, {"8", 5},  {"9", 5}};
  // The first entry of `has` tells how often the first set was completed; "0" keeps the tier rules
  // in force and "1" lifts them. In the tier 3 case key 7 has 2 of 10, so ",35," is asked for but
  // ",83," is not yet. In the last case the second set has no counts at all, which leaves just its
  // four bottom kinds.
  const Case cases[] = {
      {"tier 2 waits for both kinds below", {"0", "0", "0", "0"}, city, {true, false, false, false}, ",27,,28,,80,"},
      {"completed once: every incomplete kind",
       {"1", "0", "0", "0"},
       city,
       {true, false, false, false},
       ",27,,28,,80,,81,,37,,35,,83,"},
      {"a set whose predecessor was never completed takes no part",
       {"0", "0", "0", "0"},
       city_done,
       {true, true, false, false},
       ""},
      {"switched off", {"0", "0", "0", "0"}, {}, {false, false, false, false}, ""},
      {"tier 3 once all five below are complete",
       {"0", "0", "0", "0"},
       {{"1", 30}, {"2", 30}, {"3", 30}, {"4", 30}, {"5", 10}, {"6", 10}, {"7", 2}},
       {true, false, false, false},
       ",37,,35,"},
      {"the next set after a completion",
       {"2", "0", "0", "0"},
       city_done,
       {true, true, false, false},
       ",85,,87,,38,,44,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(collection_lists(reply_with(c.has, c.counts), c.on).wanted_codes, c.wanted);
  }
}

TEST(Collections, ListsShowEveryKindWithABlankLineBeforeEachTier) {
  // All sets are switched off here, yet the lists and the progress are filled: the switches affect
  // the wanted codes alone.
  const auto lists = collection_lists(reply_with({"0", "0", "0", "0"}, {{"11", 12}}), {false, false, false, false});
  ASSERT_EQ(lists.items[1].size(), 12u);  // 9 kinds, 3 blank lines
  // Blank lines fall at 0, 5 and 9, so the kinds are at 1 to 4, 6 to 8, and 10 to 11.
  EXPECT_EQ(lists.items[1][0], "");
  EXPECT_EQ(lists.items[1][1], "熊猫：12/30");
  EXPECT_EQ(lists.items[1][5], "");
  EXPECT_EQ(lists.items[1][9], "");
  ASSERT_EQ(lists.progress.size(), 36u);
  // Progress has no blank lines and runs through the sets in turn, so the second set starts at
  // index 9.
  EXPECT_EQ(lists.progress[9].codes, ",85,");
  EXPECT_EQ(lists.progress[9].count, 12);
  EXPECT_EQ(lists.progress[9].goal, 30);
}

TEST(ParseHasCollect, ReadsPowerCountsAndMissingMembers) {
  // Covers numbers given as text, a fraction that is cut off, and minutes turned into seconds (3
  // becomes 180). Sets "2" and "4" are left out on purpose.
  const auto reply = parse_has_collect(R"({"res":0,"maxPower":"20","powerTime":1700000000123.9,"resumePowerTime":3,)"
                                       R"("col":{"1":{"has":0,"items":{"1":30,"2":"7"}},"3":{"has":1,"items":{}}}})");
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->power.maxPower, 20);
  EXPECT_EQ(reply->power.powerTime, 1700000000123);
  EXPECT_EQ(reply->power.resumePowerTime, 180);
  // Found by fuzzing: minutes whose seconds pass 32 bits.
  const auto huge = parse_has_collect(R"({"res":0,"resumePowerTime":"50000083"})");
  ASSERT_TRUE(huge.has_value());
  // 50000083 minutes are 3000004980 seconds, above the 32-bit limit of 2147483647, so the value is
  // held at that limit instead of wrapping.
  EXPECT_EQ(huge->power.resumePowerTime, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(reply->has, (std::array<std::string, 4>{"0", "null", "1", "null"}));
  EXPECT_EQ(reply->counts[0], "30");
  // Counts keep their JSON form: a text keeps its quotes and a missing item becomes "null".
  EXPECT_EQ(reply->counts[1], "\"7\"");
  EXPECT_EQ(reply->counts[2], "null");

  // A missing set counts as completed for its own tiers and keeps the next set out.
  const auto lists = collection_lists(*reply, kAllOn);
  // The list shows the count as it was read, while the progress entry for the same kind turns
  // "null" into 0.
  EXPECT_EQ(lists.items[0][3], "豪华型乘客：null/30");
  EXPECT_EQ(lists.progress[2].count, 0);
  EXPECT_EQ(lists.wanted_codes.find(",85,"), std::string::npos);  // 城市之家 never completed
  EXPECT_EQ(lists.wanted_codes.find(",24,"), std::string::npos);  // 动物乐园 missing: "null" reads 0

  // Success needs the number 0; the text "0" counts as a failure, as do any other code and an
  // empty reply.
  EXPECT_FALSE(parse_has_collect(R"({"res":"0"})").has_value());
  EXPECT_FALSE(parse_has_collect(R"({"res":1})").has_value());
  EXPECT_FALSE(parse_has_collect("").has_value());
}

}  // namespace
}  // namespace railmate
