/*
 * Turns the events of the play into lines of the activity log. The activity_line overloads only
 * build text, and write_activity_log connects the signals to them. Start and stop carry no data
 * and get fixed lines.
 */
#include "activity_log_writer.h"

#include "core/activity_log.h"
#include "train_dispatch.h"

namespace railmate {

std::string activity_line(const TrainDispatched& event) {
  const std::string sent =
      "发送一列火车[" + event.train_name + "]成功! EXP+" + std::to_string(event.exp) + " 金币+" + std::to_string(event.coins);
  // A train sent to a friend names the friend in place of the return time.
  if (event.to_friend) return sent + " 列车归回好友[" + event.friend_name + "]。";
  return sent + " 约在" + duration_text(event.back_in_seconds) + "后返回。";
}

std::string activity_line(const CardCollected& event) {
  return "成功收集一个图谱 - " + event.card + " - EXP +" + std::to_string(event.exp);
}

std::string activity_line(const HouseUpgraded& event) {
  return "升级 [" + event.house + "] Lv" + std::to_string(event.from_level) + "→ Lv" + std::to_string(event.to_level) +
         "金币-" + std::to_string(event.coins);
}

std::string activity_line(const TrainUpgraded& event) {
  return "升级火车成功! [" + event.train_name + "] → [" + event.new_kind + "] 金币 -" + std::to_string(event.coins);
}

std::string activity_line(const RouteRequestAccepted& event) { return "确认好友[" + event.friend_name + "]线路成功!"; }

std::string activity_line(const RewardClaimed& event) {
  switch (event.source) {
    case RewardSource::DailyLogin: return "连续登录获得:" + event.caption;
    case RewardSource::VipGift: return "领取特权:" + event.caption;
  }
  // Reached only by a source outside the two cases; the empty line is then not logged.
  return {};
}

std::string activity_line(const AttentionNeeded& event) { return event.message; }

void write_activity_log(const PlayEvents& events, ActivityLog& log) {
  // One lambda serves the seven events with data: the signal decides the event's type, and that
  // type picks the activity_line overload. A new event needs an overload and a write call here.
  const auto write = [&events, &log](auto signal) {
    // With the log as context object, Qt drops the connection when either side is destroyed, so
    // the captured reference is not used after the log is gone.
    QObject::connect(&events, signal, &log, [&log](const auto& event) {
      const std::string line = activity_line(event);
      if (!line.empty()) log.log_line(line);
    });
  };
  write(&PlayEvents::train_dispatched);
  write(&PlayEvents::card_collected);
  write(&PlayEvents::house_upgraded);
  write(&PlayEvents::train_upgraded);
  write(&PlayEvents::route_request_accepted);
  write(&PlayEvents::reward_claimed);
  write(&PlayEvents::attention_needed);
  QObject::connect(&events, &PlayEvents::play_started, &log, [&log] { log.log_line("开始挂机"); });
  QObject::connect(&events, &PlayEvents::play_stopped, &log, [&log] { log.log_line("取消挂机"); });
}

}  // namespace railmate
