/*
 * Sends mail through MailChannel to a local SMTP receiver that uses a certificate made for the
 * test, and examines the message the receiver took in. The receiver is started with the user and
 * password it should accept and with a mode that decides how TLS begins. The channel gets matching
 * settings, including the certificate as its CA file. Changing the password or leaving out the CA
 * file must prevent the delivery.
 */
#include "engine/notifications/mail_channel.h"
#include "engine/notifications/notification_settings.h"

#include "local_peer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace railmate {
namespace {

// Used on both sides, by the receiver as the login it accepts and by the channel as the login it
// sends, so a change here keeps them in step.
constexpr const char* kUser = "railmate@example.org";
constexpr const char* kPassword = "mail-secret-7f3a";

class MailChannelTest : public testing::Test {
 protected:
  // The certificate is made here and not in a constructor because GTEST_SKIP() in SetUp() also
  // keeps the test body from running.
  void SetUp() override {
    if (!make_test_certificate(cert(), dir_.filePath("key.pem"))) GTEST_SKIP() << "openssl could not make a certificate";
  }
  QString cert() const { return dir_.filePath("cert.pem"); }

  std::unique_ptr<LocalPeer> smtp_peer(const char* mode) {
    return std::make_unique<LocalPeer>("smtp_receiver.py",
                                       QStringList{cert(), dir_.filePath("key.pem"), kUser, kPassword, mode});
  }

  // The CA file is the very certificate the receiver presents, which is what lets the channel
  // verify it. The user is also the sender's address, as the check of mail_from shows.
  NotificationSettings settings(const std::string& url) const {
    NotificationSettings settings;
    settings.smtp = url;
    settings.smtp_user = kUser;
    settings.mail_to = "owner@example.org";
    settings.ca_file = cert().toStdString();
    return settings;
  }

  QTemporaryDir dir_;
};

TEST_F(MailChannelTest, MailGoesOverTlsWithTheSubjectAndBody) {
  const struct {
    const char* mode;
    const char* scheme;
  } cases[] = {{"starttls", "smtp"}, {"implicit", "smtps"}};
  // With "starttls" the connection opens in plain text and is upgraded, which goes with smtp; with
  // "implicit" it is TLS from the first byte, which goes with smtps. A mode paired with the other
  // scheme wouldn't connect.
  for (const auto& c : cases) {
    const std::unique_ptr<LocalPeer> peer = smtp_peer(c.mode);
    ASSERT_NE(peer->port(), 0) << c.mode;
    MailChannel channel(settings(std::string(c.scheme) + "://127.0.0.1:" + std::to_string(peer->port())), kPassword);
    // A line with a single dot ends the message in SMTP, so it must be escaped on the way. If it
    // weren't, the third line would be lost.
    const Delivery delivery =
        channel.send({"10001", "account_blocked", "railmate QQ 10001：账号被封", "第一行\n.\n第三行", 1'700'000'000});
    EXPECT_TRUE(delivery.delivered) << c.mode << ": " << delivery.detail;
    const std::optional<QJsonObject> mail = peer->next();
    ASSERT_TRUE(mail) << c.mode;
    EXPECT_EQ((*mail)["user"].toString(), kUser) << c.mode;
    EXPECT_EQ((*mail)["mail_from"].toString(), kUser);
    EXPECT_EQ((*mail)["rcpt_tos"].toArray(), QJsonArray{"owner@example.org"});
    const QString data = (*mail)["data"].toString();
    // "railmate QQ 10001：账号被封" in an RFC 2047 word.
    EXPECT_TRUE(data.contains("Subject: =?UTF-8?B?" +
                              QByteArray("railmate QQ 10001：账号被封").toBase64() + "?="))
        << data.toStdString();
    EXPECT_TRUE(data.contains("Content-Type: text/plain; charset=UTF-8"));
    // The line ends arrive as CR LF, as mail requires, and the lone dot is still a line of its
    // own.
    EXPECT_TRUE(data.contains(QString::fromUtf8("第一行\r\n.\r\n第三行"))) << data.toStdString();
    // The password belongs in the login exchange and must not turn up in the message itself.
    EXPECT_FALSE(data.contains(kPassword));
  }
}

TEST_F(MailChannelTest, AWrongPasswordOrAServerWithoutTlsIsNoDelivery) {
  const std::unique_ptr<LocalPeer> peer = smtp_peer("starttls");
  const std::string url = "smtp://127.0.0.1:" + std::to_string(peer->port());
  EXPECT_FALSE(MailChannel(settings(url), "wrong").send({"10001", "test", "t", "b", 0}).delivered);
  // The certificate is not trusted without the CA file: the password is never sent in the clear.
  NotificationSettings untrusted = settings(url);
  untrusted.ca_file.clear();
  EXPECT_FALSE(MailChannel(untrusted, kPassword).send({"10001", "test", "t", "b", 0}).delivered);
  // Neither of the two attempts may have handed the receiver a mail, whatever the channel
  // reported.
  EXPECT_FALSE(peer->next(500));
}

}  // namespace
}  // namespace railmate
