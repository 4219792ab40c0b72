// The activity log's lines written from the play's events: byte for byte the lines the program
// has always written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "automation/activity_log_writer.h"
#include "core/activity_log.h"
#include "core/clock.h"

namespace railmate {
namespace {

// The train name is fixed, so the cases differ only in the numbers they pass.
TrainDispatched dispatched(int64_t exp, int64_t coins, int64_t back_in_seconds) {
  TrainDispatched event;
  event.train_name = "蒸汽机车";
  event.exp = exp;
  event.coins = coins;
  event.back_in_seconds = back_in_seconds;
  return event;
}

// Starts from a trip of 0 seconds: the expected lines for friends name the friend in place of a
// return time.
TrainDispatched to_friend(std::string name) {
  TrainDispatched event = dispatched(5, 7, 0);
  event.to_friend = true;
  event.friend_name = std::move(name);
  return event;
}

// Each case emits one event on a fresh PlayEvents and compares the log with the expected line. The
// 3725 seconds of the first case are 1 × 3600 + 2 × 60 + 5, hence 1小时2分钟5秒; a trip of 0 leaves out
// all three parts and keeps only the words around them.
TEST(ActivityLogWriterTest, EachEventWritesTheLineTheProgramAlwaysWrote) {
  const struct {
    const char* what;
    // A function and not an event value, because the cases emit different signals with different
    // arguments.
    std::function<void(PlayEvents&)> emit_event;
    const char* line;  // nullptr: no line
  } cases[] = {
      {"dispatch", [](PlayEvents& e) { emit e.train_dispatched(dispatched(12, 34, 3725)); },
       "发送一列火车[蒸汽机车]成功! EXP+12 金币+34 约在1小时2分钟5秒后返回。"},
      {"dispatch, trip of 0 s", [](PlayEvents& e) { emit e.train_dispatched(dispatched(0, 0, 0)); },
       "发送一列火车[蒸汽机车]成功! EXP+0 金币+0 约在后返回。"},
      {"dispatch to a friend", [](PlayEvents& e) { emit e.train_dispatched(to_friend("小红")); },
       "发送一列火车[蒸汽机车]成功! EXP+5 金币+7 列车归回好友[小红]。"},
      {"dispatch to a friend the game does not name", [](PlayEvents& e) { emit e.train_dispatched(to_friend("")); },
       "发送一列火车[蒸汽机车]成功! EXP+5 金币+7 列车归回好友[]。"},
      {"card", [](PlayEvents& e) { emit e.card_collected({.card = "[城市之家] - [厨师]", .exp = 30}); },
       "成功收集一个图谱 - [城市之家] - [厨师] - EXP +30"},
      {"house", [](PlayEvents& e) { emit e.house_upgraded({.house = "小屋", .from_level = 2, .to_level = 3, .coins = 800}); },
       "升级 [小屋] Lv2→ Lv3金币-800"},
      {"train", [](PlayEvents& e) { emit e.train_upgraded({.train_name = "蒸汽", .new_kind = "快车", .coins = 500}); },
       "升级火车成功! [蒸汽] → [快车] 金币 -500"},
      {"route request", [](PlayEvents& e) { emit e.route_request_accepted({.friend_name = "小明"}); },
       "确认好友[小明]线路成功!"},
      {"daily reward",
       [](PlayEvents& e) {
         // The amount in the expected line comes with the caption; the coins field is not added a
         // second time.
         emit e.reward_claimed({.source = RewardSource::DailyLogin, .caption = "x500 金币", .exp = 0, .coins = 500});
       },
       "连续登录获得:x500 金币"},
      {"VIP experience",
       [](PlayEvents& e) {
         // The other reward source: the same event type, but the line must open with 领取特权 instead
         // of 连续登录获得.
         emit e.reward_claimed({.source = RewardSource::VipGift, .caption = "获得经验+50EXP", .exp = 50, .coins = 0});
       },
       "领取特权:获得经验+50EXP"},
      {"VIP fuel",
       [](PlayEvents& e) {
         // Both amounts are 0 and a line is still expected, so a writer must not drop rewards that
         // bring neither EXP nor coins.
         emit e.reward_claimed({.source = RewardSource::VipGift, .caption = "x2 极速燃油", .exp = 0, .coins = 0});
       },
       "领取特权:x2 极速燃油"},
      {"play started", [](PlayEvents& e) { emit e.play_started(); }, "开始挂机"},
      {"play stopped", [](PlayEvents& e) { emit e.play_stopped(); }, "取消挂机"},
      {"restart needed",
       [](PlayEvents& e) {
         // The message is expected unchanged, with no words added before or after it.
         emit e.attention_needed({.kind = Attention::RestartNeeded,
                                  .message = "服务器数据错异 需要重新运行软件! (对此表示十分歉意!)"});
       },
       "服务器数据错异 需要重新运行软件! (对此表示十分歉意!)"},
      {"dispatch limit: silent",
       [](PlayEvents& e) { emit e.attention_needed({.kind = Attention::DispatchLimitReached, .message = {}}); }, nullptr},
      {"session started: silent", [](PlayEvents& e) { emit e.session_started(StartKind::Full); }, nullptr},
      {"session ended: silent", [](PlayEvents& e) { emit e.session_ended(SessionEndReason::Closed); }, nullptr},
  };
  for (const auto& c : cases) {
    // Clock, log and events are new for each case, so a line left by one case cannot be counted in
    // the next.
    ManualClock clock;
    ActivityLog log(clock);
    PlayEvents events;
    write_activity_log(events, log);
    c.emit_event(events);
    // Runs calls still queued, so the check also covers a line that is written through the event
    // loop.
    QCoreApplication::processEvents();
    const std::vector<std::string> lines = log.lines();
    // A null line marks an event that must leave the log empty, not one that writes an empty text.
    if (c.line == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.what;
      continue;
    }
    // ASSERT and not EXPECT: it leaves the test before lines[0] is read from an empty log. The
    // stamp skipped below is 5 + 1 + 8 + 1 = 15 characters, so the time itself is not compared.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    // After the "MM-DD HH:MM:SS " stamp.
    EXPECT_EQ(lines[0].substr(15), c.line) << c.what;
  }
}

}  // namespace
}  // namespace railmate
