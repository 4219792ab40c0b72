/*
 * Checks the plan that decides which requests are hit by a fault, and the parser that turns a line
 * of text into one of its rules. A FaultPlan keeps rules in the order they were added; take()
 * returns the rule that hits a target, or nothing, and counts the hit against that rule's limit.
 * The tests pass plain target strings and need no server. Those about probability give a seed, so
 * their draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "faults.h"

namespace {

using sim::FaultKind;
using sim::FaultPlan;
using sim::FaultRule;

// Counts the requests that were hit. The plan is changed by this, since each hit uses up one of a
// limited rule's times.
int hits(FaultPlan& plan, const std::string& target, int requests) {
  int count = 0;
  for (int i = 0; i < requests; ++i) count += plan.take(target).has_value();
  return count;
}

TEST(FaultPlan, HitsMatchingRequestsAsManyTimesAsAsked) {
  struct Case {
    const char* name;
    std::string path_contains;
    int times;
    std::string target;
    int expected_hits_of_ten;
  };
  // path_contains is looked for anywhere in the target, and an empty one is found in every target.
  // Of ten requests a matching rule hits as many as `times` says, and all ten when it is -1.
  const Case cases[] = {
      {"once", "MyDataList", 1, "/traindb/MyDataList", 1},
      {"three times", "MyDataList", 3, "/traindb/MyDataList", 3},
      {"without limit", "MyDataList", -1, "/traindb/MyDataList", 10},
      {"other path", "MyDataList", -1, "/traindb/ProfilesList", 0},
      {"empty matches all", "", 2, "/check?uin=1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultPlan plan;
    plan.add({.path_contains = c.path_contains, .kind = FaultKind::Http500, .times = c.times});
    EXPECT_EQ(hits(plan, c.target, 10), c.expected_hits_of_ten);
  }
}

TEST(FaultPlan, FirstMatchingRuleWinsAndUsedUpRulesStepAside) {
  FaultPlan plan;
  // Both rules match the target used below. The first is used up by one request, so the second
  // request falls through to the unlimited one.
  plan.add({.path_contains = "MyData", .kind = FaultKind::Expired, .times = 1});
  plan.add({.path_contains = "traindb", .kind = FaultKind::ErrorRes, .times = -1});
  EXPECT_EQ(plan.take("/traindb/MyDataList")->kind, FaultKind::Expired);
  EXPECT_EQ(plan.take("/traindb/MyDataList")->kind, FaultKind::ErrorRes);
  // The remaining rule has no limit, so only clear() can explain that nothing is hit afterwards.
  plan.clear();
  EXPECT_FALSE(plan.take("/traindb/MyDataList"));
}

TEST(FaultPlan, ProbabilityIsSeededAndRoughlyKept) {
  // Writes the outcome of 2000 draws as a string of 1 and 0, so that two seeds can be compared
  // draw by draw and not just by their totals.
  auto pattern = [](uint64_t seed) {
    FaultPlan plan(seed);
    plan.add({.path_contains = "", .kind = FaultKind::Http500, .times = -1, .probability = 0.3});
    std::string hits;
    for (int i = 0; i < 2000; ++i) hits += plan.take("/x") ? '1' : '0';
    return hits;
  };
  auto first = pattern(7);
  EXPECT_EQ(first, pattern(7));
  EXPECT_NE(first, pattern(8));
  // 2000 draws at 0.3 give 600 on average with a standard deviation of about 20, so the bounds lie
  // nearly six deviations away.
  auto count = std::count(first.begin(), first.end(), '1');
  EXPECT_GT(count, 480);  // 600 expected; far outside these bounds only if the draw is wrong
  EXPECT_LT(count, 720);
}

TEST(FaultPlan, ProbabilityDrawsDoNotConsumeTimes) {
  FaultPlan plan(3);
  plan.add({.path_contains = "", .kind = FaultKind::Http500, .times = 2, .probability = 0.5});
  // At 0.5 about half the requests are passed over. If those used up `times` too, the rule would
  // be spent after two requests, often with fewer than two hits.
  EXPECT_EQ(hits(plan, "/x", 200), 2);
}

TEST(FaultRules, ParseFromTheCommandLineForm) {
  struct Case {
    const char* rule_text;
    bool valid;
    std::string path;
    FaultKind kind;
    int times;
    double probability;
    int delay_ms;
  };
  // The form is path:kind[:times[:probability]], where times defaults to 1 and probability to 1.0.
  // So :500:-1:0.25 hits any path, without limit, a quarter of the time. A delay takes its
  // milliseconds after the equals sign, or 2000 without one. The invalid rows lack a kind, name an
  // unknown one, give times of 0 or a word, a probability above 1, a negative delay, or a field
  // too many.
  const Case cases[] = {
      {"/traindb/MyDataList:expired", true, "/traindb/MyDataList", FaultKind::Expired, 1, 1.0, 0},
      {"ProfilesList:too-many:3", true, "ProfilesList", FaultKind::TooManyConnections, 3, 1.0, 0},
      {":500:-1:0.25", true, "", FaultKind::Http500, -1, 0.25, 0},
      {"/check:delay=750", true, "/check", FaultKind::Delay, 1, 1.0, 750},
      {"/check:delay", true, "/check", FaultKind::Delay, 1, 1.0, 2000},
      {"/x:close", true, "/x", FaultKind::CloseWithoutReply, 1, 1.0, 0},
      {"/x:never", true, "/x", FaultKind::NeverAnswer, 1, 1.0, 0},
      {"/x:blocked", true, "/x", FaultKind::BlockedAccount, 1, 1.0, 0},
      {"/x:malformed", true, "/x", FaultKind::MalformedJson, 1, 1.0, 0},
      {"/x:oversized", true, "/x", FaultKind::OversizedJson, 1, 1.0, 0},
      {"/x:error-res", true, "/x", FaultKind::ErrorRes, 1, 1.0, 0},
      {"/x", false, "", FaultKind::Http500, 0, 0.0, 0},
      {"/x:explode", false, "", FaultKind::Http500, 0, 0.0, 0},
      {"/x:500:0", false, "", FaultKind::Http500, 0, 0.0, 0},
      {"/x:500:two", false, "", FaultKind::Http500, 0, 0.0, 0},
      {"/x:500:1:1.5", false, "", FaultKind::Http500, 0, 0.0, 0},
      {"/x:delay=-5", false, "", FaultKind::Http500, 0, 0.0, 0},
      {"/x:500:1:0.5:extra", false, "", FaultKind::Http500, 0, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule_text);
    auto rule = sim::parse_fault_rule(c.rule_text);
    ASSERT_EQ(rule.has_value(), c.valid);
    // The remaining fields of an invalid row are fillers and are not compared.
    if (!rule) continue;
    EXPECT_EQ(rule->path_contains, c.path);
    EXPECT_EQ(rule->kind, c.kind);
    EXPECT_EQ(rule->times, c.times);
    EXPECT_DOUBLE_EQ(rule->probability, c.probability);
    EXPECT_EQ(rule->delay_ms, c.delay_ms);
  }
}

}  // namespace
