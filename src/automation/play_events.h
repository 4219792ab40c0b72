#pragma once

#include <QObject>

#include <cstdint>
#include <string>

namespace railmate {

// What one account's session did, as values. The activity log's lines are written from these by
// one formatter; statistics, notifications and the log file subscribe to the same signals, so
// nothing has to read log text to learn what happened.

struct TrainDispatched {
  std::string train_name;
  int32_t kind = 0;            // the car index of the train's kind
  int64_t exp = 0;
  int64_t coins = 0;
  int64_t back_in_seconds = 0; // the trip's length; meaningless when the train went to a friend
  bool to_friend = false;      // the train went back to the friend who lent the route
  std::string friend_name;     // that friend, when the game names them
};

struct CardCollected {
  std::string card;  // "[collection] - [card]" as the game names it
  int64_t exp = 0;
};

struct HouseUpgraded {
  std::string house;
  int32_t from_level = 0;
  int32_t to_level = 0;
  int64_t coins = 0;
};

struct TrainUpgraded {
  std::string train_name;
  std::string new_kind;
  int64_t coins = 0;
};

struct RouteRequestAccepted {
  std::string friend_name;
};

enum class RewardSource { DailyLogin, VipGift };

struct RewardClaimed {
  RewardSource source = RewardSource::DailyLogin;
  // What was gained, as the game words it: the button's caption ("x500 金币") for the daily
  // login reward, one gift's words ("获得金币+500", "x1 极速燃油") for the VIP gift box.
  std::string caption;
  int64_t exp = 0;
  int64_t coins = 0;
};

// What needs a person's attention.
enum class Attention {
  AccountBlocked,
  Maintenance,
  LoginFailed,
  DispatchLimitReached,
  PlayerDataUnreadable,
  RestartNeeded,
};

struct AttentionNeeded {
  Attention kind = Attention::RestartNeeded;
  std::string message;  // the text logged and shown, if any
};

// How the session start ran: new credentials first, or the game data again under the old ones.
enum class StartKind { Full, Partial };

enum class SessionEndReason {
  Closed,         // the window closed or the run's time is up
  SwitchedUser,   // 更改用户
  EndedByRule,    // a rule ended the account (blocked, maintenance declined, …)
  Restarting,     // the session is destroyed to be created again
};

// The session's typed events. Emitted on the session's thread.
class PlayEvents : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void train_dispatched(const railmate::TrainDispatched& event);
  void card_collected(const railmate::CardCollected& event);
  void house_upgraded(const railmate::HouseUpgraded& event);
  void train_upgraded(const railmate::TrainUpgraded& event);
  void route_request_accepted(const railmate::RouteRequestAccepted& event);
  void reward_claimed(const railmate::RewardClaimed& event);
  void session_started(railmate::StartKind kind);
  void play_started();
  void play_stopped();
  void attention_needed(const railmate::AttentionNeeded& event);
  void session_ended(railmate::SessionEndReason reason);
};

}  // namespace railmate
