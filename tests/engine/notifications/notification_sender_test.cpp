#include "engine/notifications/http_channels.h"
#include "engine/notifications/notification_sender.h"
#include "engine/notifications/notification_throttle.h"
#include "engine/notifications/play_notifier.h"

#include "automation/play_events.h"
#include "core/clock.h"
#include "local_peer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace railmate {
namespace {

using std::chrono::seconds;

// Builds a list holding a single webhook channel aimed at `path` on the peer. The channels are
// held by unique_ptr, so the list can only be moved into the sender, which then owns them.
std::vector<std::unique_ptr<NotificationChannel>> webhook_to(const LocalPeer& peer, const QString& path) {
  std::vector<std::unique_ptr<NotificationChannel>> channels;
  channels.push_back(std::make_unique<WebhookChannel>(peer.url(path).toStdString(), std::string()));
  return channels;
}

// Runs the event loop until `done` or 20 s of real time (the peer is a real process).
template <typename Done>
bool spin_until(Done done) {
  // The limit uses the steady clock because the manual clock moves only when something advances it
  // and would never end the wait.
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (!done() && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asked once more after the loop, so a condition met during the last pass of events still
  // counts.
  return done();
}

// Runs one path that starts to succeed at the third request and one that always answers 503, and
// checks the number of requests, the single outcome signal and the exact time spent in pauses.
TEST(NotificationSender, RetriesAfterGrowingPausesThenDropsWithOneLine) {
  LocalPeer peer("http_receiver.py");
  const struct {
    const char* name;
    QString path;
    // Requests the peer should see: the first one plus the retries.
    int attempts;
    bool delivered;
  } cases[] = {
      {"third_attempt_delivers", "/status/503/2", 3, true},
      {"never_delivers", "/status/503", 4, false},
  };
  for (const auto& c : cases) {
    ManualClock clock;  // the pauses pass at once on a manual clock
    const int64_t start_ms = clock.now_ms();
    // Three pauses allow at most four attempts: one at once and one after each pause.
    NotificationSender sender(clock, webhook_to(peer, c.path), {{seconds(5), seconds(30), seconds(120)}});
    QStringList delivered, dropped;
    QObject::connect(&sender, &NotificationSender::delivered, &sender, [&](const QString& channel) { delivered << channel; });
    QObject::connect(&sender, &NotificationSender::dropped, &sender, [&](const QString&, const QString& line) { dropped << line; });
    sender.send({"10001", "account_blocked", "railmate QQ 10001：账号被封", "x", 0});
    for (int i = 0; i < c.attempts; ++i) ASSERT_TRUE(peer.next()) << c.name << " attempt " << i;
    // The peer has a request before the sender has handled its answer, so the outcome is waited
    // for separately. The sum makes sure that exactly one of the two signals came.
    ASSERT_TRUE(spin_until([&] { return delivered.size() + dropped.size() == 1; })) << c.name;
    EXPECT_EQ(delivered.size(), c.delivered ? 1 : 0) << c.name;
    if (!c.delivered) {
      EXPECT_EQ(dropped[0].toStdString(), "通知未能经 webhook 发出（HTTP status 503），已放弃：railmate QQ 10001：账号被封");
      // Giving up after the fourth attempt means all three pauses were spent: 155 s, or 155,000
      // ms.
      EXPECT_EQ(clock.now_ms() - start_ms, (5 + 30 + 120) * 1000) << c.name;
    } else {
      // The third attempt comes after two pauses, 35,000 ms; the 120 s pause is never begun.
      EXPECT_EQ(clock.now_ms() - start_ms, (5 + 30) * 1000) << c.name;
    }
    EXPECT_FALSE(peer.next(300)) << c.name;  // nothing more
  }
}

// What ended the play is sent just before the program ends: when the sender goes, what waits
// still gets one attempt (no retries), and the end is never held up for long.
TEST(NotificationSender, WhatWaitsWhenItEndsGetsOneAttemptMore) {
  LocalPeer peer("http_receiver.py");
  const struct {
    const char* name;
    QString path;
    bool delivered;
  } cases[] = {
      {"peer_answers", "/hook", true},
      {"peer_refuses", "/status/503", false},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    QStringList delivered;
    const auto before = std::chrono::steady_clock::now();
    {
      NotificationSender sender(clock, webhook_to(peer, c.path));
      QObject::connect(&sender, &NotificationSender::delivered, [&](const QString&, const QString& event) {
        delivered << event;
      });
      for (const char* event : {"account_blocked", "play_stopped", "restart_needed"}) {
        sender.send({"10001", event, "railmate QQ 10001", "x", 0});
      }
    }
    const auto took = std::chrono::steady_clock::now() - before;
    QStringList received;
    for (int i = 0; i < 3; ++i) {
      const std::optional<QJsonObject> post = peer.next();
      ASSERT_TRUE(post) << c.name << " post " << i;
      received << QJsonDocument::fromJson((*post)["body"].toString().toUtf8()).object()["event"].toString();
    }
    EXPECT_EQ(received, (QStringList{"account_blocked", "play_stopped", "restart_needed"})) << c.name;
    EXPECT_EQ(delivered, c.delivered ? received : QStringList{}) << c.name;
    EXPECT_FALSE(peer.next(300)) << c.name;  // no retry
    EXPECT_LT(took, NotificationSender::kClosingGrace + seconds(1)) << c.name;
  }
}

// Pins the edge of the period: one millisecond short of kPeriodMs is refused, and exactly
// kPeriodMs is admitted. A refusal does not push the period back, or the second call at the edge
// would fail too.
TEST(NotificationThrottle, TheSameEventOncePerTenMinutes) {
  ManualClock clock;
  NotificationThrottle throttle(clock);
  EXPECT_TRUE(throttle.admit("blocked"));
  EXPECT_TRUE(throttle.admit("maintenance"));  // another event is not held back
  clock.advance_ms(NotificationThrottle::kPeriodMs - 1);
  EXPECT_FALSE(throttle.admit("blocked"));
  clock.advance_ms(1);
  EXPECT_TRUE(throttle.admit("blocked"));
  clock.advance_ms(60'000);
  EXPECT_FALSE(throttle.admit("blocked"));  // the period counts from the last one sent
}

TEST(PlayNotifier, ABurstOfOneEventIsSentOnceAndWhatNeedsAPersonIsSent) {
  LocalPeer peer("http_receiver.py");
  ManualClock clock;
  PlayEvents events;
  NotificationSender sender(clock, webhook_to(peer, "/hook"));
  NotificationThrottle throttle(clock);
  PlayNotifier notifier(clock, sender, throttle, "10001", events, false);
  // Five equal events a minute apart, at 0 to 4 minutes. Only the first is posted; the other four
  // fall inside its period.
  for (int i = 0; i < 5; ++i) {
    emit events.attention_needed({Attention::DispatchLimitReached, {}});
    clock.advance_ms(60'000);
  }
  emit events.train_dispatched({"小火车", 1, 10, 20, 600, false, {}});  // nothing a person must hear
  // A session that was closed sends nothing, while one ended by a rule, below, is posted as
  // "play_stopped".
  emit events.session_ended(SessionEndReason::Closed);
  emit events.attention_needed({Attention::AccountBlocked, "您的帐号已被冻结"});
  emit events.session_ended(SessionEndReason::EndedByRule);
  // The last limit notice sent was the one at the start of the burst, so a whole further period is
  // more than enough for the same event to be admitted again.
  clock.advance_ms(NotificationThrottle::kPeriodMs);
  emit events.attention_needed({Attention::DispatchLimitReached, {}});

  std::vector<std::pair<QString, QString>> received;  // event, message
  for (int i = 0; i < 4; ++i) {
    const std::optional<QJsonObject> post = peer.next();
    ASSERT_TRUE(post) << i;
    // The peer describes each request as a JSON object and gives the posted text in its "body", so
    // that text has to be parsed as JSON a second time.
    const QJsonObject json = QJsonDocument::fromJson((*post)["body"].toString().toUtf8()).object();
    EXPECT_EQ(json["qq"].toString(), "10001");
    received.emplace_back(json["event"].toString(), json["message"].toString());
  }
  // The order must match as well. The blocked event carries its own text, which becomes the
  // message; the limit event has none and gets a fixed sentence.
  EXPECT_EQ(received, (std::vector<std::pair<QString, QString>>{
                          {"dispatch_limit_reached", QString::fromUtf8("已达发车上限，停止发车")},
                          {"account_blocked", QString::fromUtf8("您的帐号已被冻结")},
                          {"play_stopped", QString::fromUtf8("挂机被规则结束，需要人来看看。")},
                          {"dispatch_limit_reached", QString::fromUtf8("已达发车上限，停止发车")},
                      }));
  EXPECT_FALSE(peer.next(300));
}

TEST(PlayNotifier, TheDailySummaryAtLocalMidnight) {
  LocalPeer peer("http_receiver.py");
  ManualClock clock(1'700'000'000'000);  // 2023-11-14 22:13:20 UTC
  // With no offset, local midnight is midnight UTC, which the sums below rely on.
  clock.set_utc_offset(0);
  PlayEvents events;
  NotificationSender sender(clock, webhook_to(peer, "/hook"));
  NotificationThrottle throttle(clock);
  PlayNotifier notifier(clock, sender, throttle, "10001", events, true);
  emit events.train_dispatched({"小火车", 1, 10, 20, 600, false, {}});
  emit events.reward_claimed({RewardSource::DailyLogin, "经验", 5, 0});
  // From 22:13:20 it is 3600 - 800 = 2800 s to 23:00 and 3600 s more to midnight, 6400 s in all.
  clock.advance_ms((3600 - 800 + 3600) * 1000 - 1);  // a millisecond before midnight
  EXPECT_FALSE(peer.next(300));
  clock.advance_ms(1);
  const std::optional<QJsonObject> post = peer.next();
  ASSERT_TRUE(post);
  const QJsonObject json = QJsonDocument::fromJson((*post)["body"].toString().toUtf8()).object();
  EXPECT_EQ(json["event"].toString(), "daily_summary");
  // Experience is 10 from the dispatch and 5 from the reward; the coins are the dispatch's 20 and
  // the reward's 0.
  EXPECT_EQ(json["message"].toString(), QString::fromUtf8("发车 1 次，经验 +15，金币 +20"));
  // In seconds, and midnight itself: 1,700,000,000 + 6400.
  EXPECT_EQ(json["time"].toInteger(), 1'700'006'400);
}

}  // namespace
}  // namespace railmate
