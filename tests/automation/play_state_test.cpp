// Play state as values: captions and texts follow the values, and only real changes signal.
#include <gtest/gtest.h>

#include <QStringList>

#include "automation/play_state.h"
#include "automation/table_boxes.h"

namespace railmate {
namespace {

// A fresh PlayState or TableBoxes is driven through its setters while lambdas connected to its
// signals count what it emits. The connections are made before the first setter call, because an
// emission made earlier would go uncounted. Texts are read back between the calls, and the counter
// is compared once at the end. Where a value is set twice, the expected count is lower than the
// number of calls, which is how a silent repeat is proved.
TEST(PlayStateTest, TheCaptionFollowsRunningAndOnlyARealChangeSignals) {
  PlayState state;
  int running = 0;
  QStringList captions;
  QObject::connect(&state, &PlayState::hangup_running_changed, [&](bool) { ++running; });
  QObject::connect(&state, &PlayState::hangup_caption_changed, [&](const QString& caption) { captions << caption; });
  EXPECT_EQ(state.hangup_caption(), QStringLiteral("开始挂机"));
  state.set_hangup_running(true);
  state.set_hangup_running(true);
  EXPECT_EQ(state.hangup_caption(), QStringLiteral("取消挂机"));
  state.set_hangup_running(false);
  EXPECT_EQ(running, 2);
  EXPECT_EQ(captions, (QStringList{QStringLiteral("取消挂机"), QStringLiteral("开始挂机")}));
}

TEST(PlayStateTest, IdleWhileTheStatusReadsThatTheHangUpWaits) {
  PlayState state;
  int idle = 0;
  QObject::connect(&state, &PlayState::hangup_idle_changed, [&](bool) { ++idle; });
  EXPECT_FALSE(state.hangup_idle());
  state.set_idle();
  EXPECT_TRUE(state.hangup_idle());
  EXPECT_EQ(state.status(PlayState::kActivityPart), QStringLiteral("正在挂机。"));
  state.set_activity(QStringLiteral("把乘客放进火车..."));
  EXPECT_FALSE(state.hangup_idle());
  EXPECT_EQ(state.status(PlayState::kActivityPart), QStringLiteral("把乘客放进火车..."));
  EXPECT_EQ(idle, 2);
}

TEST(PlayStateTest, TotalsAreNumbersShownAsADashUntilSomethingWasEarned) {
  const struct {
    int64_t exp, coins;
    int64_t exp_total, coins_total;
    const char* exp_text;
    const char* coins_text;
  } steps[] = {
      {0, 0, 0, 0, "-", "-"},
      {0, 500, 0, 500, "-", "500"},
      {20, 7, 20, 507, "20", "507"},
      {-20, 0, 0, 507, "0", "507"},  // earned, then given back: a number, not the dash
  };
  // One state serves all the steps, so the totals build up: 500 coins and then 7 more must read
  // 507.
  PlayState state;
  int exp_texts = 0;
  QObject::connect(&state, &PlayState::exp_total_text_changed, [&](const QString&) { ++exp_texts; });
  for (const auto& step : steps) {
    state.add_to_totals(step.exp, step.coins);
    EXPECT_EQ(state.exp_total(), step.exp_total);
    EXPECT_EQ(state.coins_total(), step.coins_total);
    EXPECT_EQ(state.exp_total_text().toStdString(), step.exp_text);
    EXPECT_EQ(state.coins_total_text().toStdString(), step.coins_text);
  }
  // Four additions give two signals: the text stays a dash for the first two steps, then goes to
  // 20 and then to 0.
  EXPECT_EQ(exp_texts, 2);
}

TEST(TableBoxesTest, CountsShownWithTheirUnitsAndSignalledOnARealChange) {
  TableBoxes boxes;
  int changed = 0;
  QObject::connect(&boxes, &TableBoxes::changed, [&] { ++changed; });
  EXPECT_EQ(boxes.waiting_text(), "");  // nothing drawn yet
  // With no counts set yet, this call has to pass without a signal, or the total at the end would
  // be 3.
  boxes.one_fewer_waiting();
  TableCounts counts;
  counts.houses = 8;
  counts.station_level = "5";
  counts.passengers = 12;
  counts.trains = 40;
  counts.waiting = 1;
  boxes.set_counts(counts);
  boxes.set_counts(counts);
  EXPECT_EQ(boxes.houses_text(), "8栋");
  EXPECT_EQ(boxes.station_text(), "5级");
  EXPECT_EQ(boxes.passengers_text(), "12人");
  EXPECT_EQ(boxes.trains_text(), "40列");
  EXPECT_EQ(boxes.waiting_text(), "1列");
  boxes.one_fewer_waiting();
  boxes.one_fewer_waiting();  // never below 0
  EXPECT_EQ(boxes.waiting_text(), "0列");
  // One signal comes from the first set_counts and one from the step from 1 to 0. The repeated
  // set_counts and the second decrement at 0 add none.
  EXPECT_EQ(changed, 2);
}

}  // namespace
}  // namespace railmate
