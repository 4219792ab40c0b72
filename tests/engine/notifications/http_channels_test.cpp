/*
 * Sends notifications over HTTP to a local receiver and checks the requests as they arrived. The
 * webhook channel posts the fields as JSON, while the ntfy channel posts the plain body with the
 * title in a header. Both report a Delivery, whose detail explains a failure. The last test runs a
 * set of channels through run_notify_test() and checks the printed lines and the exit code.
 */
#include "engine/notifications/http_channels.h"
#include "engine/notifications/notification_channels.h"
#include "engine/notifications/notification_settings.h"

#include "core/clock.h"
#include "local_peer.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <sstream>

namespace railmate {
namespace {

// The body contains quotes and a line break on purpose, as both must be escaped in JSON and arrive
// unchanged.
const Notification kBlocked{"10001", "account_blocked", "railmate QQ 10001：账号被封", "帐号被冻结 \"请联系客服\"\n第二行",
                            1'700'000'000};

TEST(HttpChannels, WebhookPostsTheNotificationAsJson) {
  LocalPeer peer("http_receiver.py");
  ASSERT_NE(peer.port(), 0);
  WebhookChannel channel(peer.url("/hook").toStdString(), {});
  const Delivery delivery = channel.send(kBlocked);
  EXPECT_TRUE(delivery.delivered) << delivery.detail;
  const std::optional<QJsonObject> received = peer.next();
  ASSERT_TRUE(received);
  EXPECT_EQ((*received)["path"].toString(), "/hook");
  EXPECT_EQ((*received)["headers"].toObject()["Content-Type"].toString(), "application/json; charset=utf-8");
  // The receiver passes the body on as a string inside its own JSON, so it has to be parsed a
  // second time.
  const QJsonObject json = QJsonDocument::fromJson((*received)["body"].toString().toUtf8()).object();
  EXPECT_EQ(json["qq"].toString(), "10001");
  EXPECT_EQ(json["event"].toString(), "account_blocked");
  EXPECT_EQ(json["title"].toString().toStdString(), kBlocked.title);
  EXPECT_EQ(json["message"].toString().toStdString(), kBlocked.body);
  EXPECT_EQ(json["time"].toInteger(), 1'700'000'000);
  // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing all of them also
  // catches a field added to the message by mistake.
  EXPECT_EQ(json.keys(), (QStringList{"event", "message", "qq", "time", "title"}));
}

TEST(HttpChannels, NtfyPostsTheTextTitledByAHeader) {
  LocalPeer peer("http_receiver.py");
  // One channel serves both cases, so nothing of the first title may remain for the second
  // request.
  NtfyChannel channel(peer.url("/railmate").toStdString(), {});
  const struct {
    const char* name;
    std::string title;
    QString header;
  } cases[] = {
      // Any text in one RFC 2047 word, so the header stays ASCII and on one line.
      {"chinese", kBlocked.title, "=?UTF-8?B?" + QByteArray::fromStdString(kBlocked.title).toBase64() + "?="},
      {"ascii_line_break", "railmate\r\nX-Injected: 1", "railmate  X-Injected: 1"},
  };
  for (const auto& c : cases) {
    Notification notification = kBlocked;
    notification.title = c.title;
    const Delivery delivery = channel.send(notification);
    EXPECT_TRUE(delivery.delivered) << c.name << ": " << delivery.detail;
    const std::optional<QJsonObject> received = peer.next();
    ASSERT_TRUE(received) << c.name;
    const QJsonObject headers = (*received)["headers"].toObject();
    EXPECT_EQ(headers["Title"].toString(), c.header) << c.name;
    // The carriage return and the line feed each became a space, so the rest of the title stays
    // part of the Title header and doesn't start a header of its own.
    EXPECT_FALSE(headers.contains("X-Injected")) << c.name;
    EXPECT_EQ((*received)["body"].toString().toStdString(), kBlocked.body) << c.name;
  }
}

// Being answered isn't enough: the 503 and the redirect come from a running server and still count
// as failures. The file URL names a file that normally exists on Linux, so it is the refused
// scheme that makes it fail. In each case the detail must say something, because it is what the
// user gets to read.
TEST(HttpChannels, FailuresAreNotDeliveries) {
  LocalPeer peer("http_receiver.py");
  const struct {
    const char* name;
    std::string url;
  } cases[] = {
      {"server_error", peer.url("/status/503").toStdString()},
      {"redirect_not_followed", peer.url("/status/302").toStdString()},
      {"nothing_listening", "http://127.0.0.1:1/"},
      {"scheme_not_http", "file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    const Delivery delivery = WebhookChannel(c.url, {}).send(kBlocked);
    EXPECT_FALSE(delivery.delivered) << c.name;
    EXPECT_NE(delivery.detail, "") << c.name;
  }
}

// Leaves the other settings at their defaults, so webhook and ntfy are the only channels
// configured.
NotificationSettings http_settings(const QString& webhook, const QString& ntfy) {
  NotificationSettings settings;
  settings.webhook = webhook.toStdString();
  settings.ntfy = ntfy.toStdString();
  return settings;
}

// The exit code is 0 only if there is at least one channel and all of them delivered. One failure
// makes it 1 but doesn't hide the line of the channel that worked, and having no channel at all
// counts as a failure as well.
TEST(NotifyTest, EveryConfiguredChannelSaysWhetherItDelivered) {
  LocalPeer peer("http_receiver.py");
  ManualClock clock;
  const struct {
    const char* name;
    NotificationSettings settings;
    int exit_code;
    std::string output;
  } cases[] = {
      {"all_delivered", http_settings(peer.url("/a"), peer.url("/b")), 0,
       "webhook: delivered\nntfy: delivered\n"},
      {"one_failed", http_settings(peer.url("/a"), peer.url("/status/500")), 1,
       "webhook: delivered\nntfy: not delivered (HTTP status 500)\n"},
      {"none_configured", {}, 1,
       "No notification channel is configured (notify_* in the settings file's [railmate] section).\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(run_notify_test(notification_channels(c.settings, {}), clock, out), c.exit_code) << c.name;
    EXPECT_EQ(out.str(), c.output) << c.name;
  }
}

}  // namespace
}  // namespace railmate
