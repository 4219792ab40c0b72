#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QEventLoop>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <thread>

#include "engine/notifications/notification_settings.h"
#include "local_peer.h"
#include "main_window_fixture.h"
#include "memory_keyring.h"
#include "notification_settings_dialog.h"
#include "pages/settings_page.h"
#include "tray_balloons.h"

namespace railmate {
namespace {

using testing_support::child;
using testing_support::MainWindowFixture;
using testing_support::MemoryKeyring;

constexpr const char* kMailUser = "railmate@example.org";
constexpr const char* kMailPassword = "mail-secret-7f3a";

// Runs `action`, then the event loop until `sender` emits `signal` or `ms` have passed; whether it did.
template <class Sender, class Signal, class Action>
bool signalled(Sender* sender, Signal signal, Action action, int ms) {
  QEventLoop loop;
  bool came = false;
  // The loop is the context object, so the connection ends with this call and a later emission
  // cannot reach the captured locals.
  QObject::connect(sender, signal, &loop, [&] {
    came = true;
    loop.quit();
  });
  action();
  // The signal may already have come while the action ran. A quit() before exec() has no effect,
  // so entering the loop then would wait out the whole time limit.
  if (!came) {
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return came;
}

class NotificationSettingsTest : public ::testing::Test {
 protected:
  // The state holds a bare pointer to the keyring, so the keyring must outlive the returned page;
  // the tests declare it first for that.
  std::unique_ptr<SettingsPage> page(MemoryKeyring& keyring) {
    MainWindowState state = fixture.state();
    state.keyring = &keyring;
    state.clock = &fixture.clock;
    auto page = std::make_unique<SettingsPage>(state);
    dialog = page->findChild<NotificationSettingsDialog*>();
    return page;
  }
  void type(const SettingsPage& page, const char* name, const char* text) {
    child<QLineEdit>(page, name)->setText(QString::fromUtf8(text));
  }
  QString result(const SettingsPage& page, const char* button) {
    // The label's objectName is the button's plus a suffix: 按钮_测试ntfy gives 按钮_测试ntfy_结果.
    return child<QLabel>(page, (std::string(button) + "_结果").c_str())->text();
  }
  // Clicks the test button and waits for its result, which is returned.
  QString test(const SettingsPage& page, const char* button) {
    // The wait ends at the first test_finished, whichever channel it is for, so run one test at a
    // time.
    EXPECT_TRUE(signalled(
        dialog, &NotificationSettingsDialog::test_finished, [&] { child<QPushButton>(page, button)->click(); }, 30'000))
        << button;
    return result(page, button);
  }
  QByteArray file_text() {
    QFile file(fixture.dir.filePath("train_config.ini"));
    // A file that cannot be opened reads as empty, so a check that some text is absent also passes
    // when there is no file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  MainWindowFixture fixture;
  // Points into the page made last by page() and is valid only while that page lives.
  NotificationSettingsDialog* dialog = nullptr;
};

TEST_F(NotificationSettingsTest, TheBoxesShowTheFileAndSaveKeepsThePasswordOutOfIt) {
  const struct {
    bool keyring_reachable;
    std::string message;
  } cases[] = {{true, "保存成功!"}, {false, "邮件密码未能存入密钥环（可用环境变量 RAILMATE_SMTP_PASSWORD 提供）。"}};
  for (const auto& c : cases) {
    // The fixture serves both rounds and the message list is compared whole, so the first round's
    // message has to go.
    fixture.front_end.messages.clear();
    MemoryKeyring keyring(c.keyring_reachable);
    const auto shown = page(keyring);
    ASSERT_NE(dialog, nullptr);
    // Written after the page is built, so a dialog that read the file only at construction would
    // fail the checks below.
    fixture.store.write_all("railmate", {{"notify_webhook", "http://hooks.example/a"}, {"notify_desktop", "1"},
                                         {"notify_ca_file", "/etc/own-ca.pem"}});
    // The page opens the window; it shows what the file holds then.
    EXPECT_FALSE(dialog->isVisible());
    child<QPushButton>(*shown, "按钮_通知设置")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLineEdit>(*shown, "编辑框_通知Webhook")->text(), QStringLiteral("http://hooks.example/a"));
    EXPECT_TRUE(child<QCheckBox>(*shown, "选择框_桌面通知")->isChecked());

    child<QCheckBox>(*shown, "选择框_桌面通知")->setChecked(false);
    child<QCheckBox>(*shown, "选择框_每日汇总")->setChecked(true);
    type(*shown, "编辑框_通知Webhook", "");
    type(*shown, "编辑框_通知ntfy", " https://ntfy.example/railmate ");
    type(*shown, "编辑框_通知SMTP", "smtps://mail.example:465");
    type(*shown, "编辑框_通知SMTP用户", kMailUser);
    type(*shown, "编辑框_通知收件人", "owner@example.org");
    type(*shown, "编辑框_通知SMTP密码", kMailPassword);
    child<QPushButton>(*shown, "按钮_保存通知设置")->click();

    // The emptied webhook and the unticked desktop box are checked through the fields left at
    // their defaults here.
    NotificationSettings expected;
    expected.ntfy = "https://ntfy.example/railmate";
    expected.smtp = "smtps://mail.example:465";
    expected.smtp_user = kMailUser;
    expected.mail_to = "owner@example.org";
    expected.ca_file = "/etc/own-ca.pem";  // not on the page, kept as the file has it
    expected.daily_summary = true;
    EXPECT_EQ(load_notification_settings(fixture.store), expected) << c.keyring_reachable;
    EXPECT_FALSE(file_text().contains(kMailPassword));
    EXPECT_EQ(fixture.front_end.messages, std::vector<std::string>{c.message});
    const QString left_in_box = child<QLineEdit>(*shown, "编辑框_通知SMTP密码")->text();
    if (c.keyring_reachable) {
      EXPECT_EQ(keyring.kept[smtp_keyring_account(kMailUser)], kMailPassword);
      EXPECT_TRUE(left_in_box.isEmpty());
    } else {
      EXPECT_EQ(left_in_box, QString::fromUtf8(kMailPassword));  // still usable by the test button
    }
  }
}

// The keyring entry is filed under an account derived from the SMTP user, so with that box empty
// nothing is stored and the message asks for the user first.
TEST_F(NotificationSettingsTest, APasswordWithoutAUserIsNotSaved) {
  MemoryKeyring keyring(true);
  const auto shown = page(keyring);
  type(*shown, "编辑框_通知SMTP密码", kMailPassword);
  child<QPushButton>(*shown, "按钮_保存通知设置")->click();
  EXPECT_TRUE(keyring.kept.empty());
  EXPECT_EQ(fixture.front_end.messages, std::vector<std::string>{"邮件密码未保存：请先填写SMTP用户。"});
  EXPECT_FALSE(file_text().contains(kMailPassword));
}

// The silent server reports its connection through this thread's event loop, so a click that
// blocked until the send ended would keep newConnection from arriving in time.
TEST_F(NotificationSettingsTest, ATestWaitsForItsPeerOffTheWindowsThread) {
  QTcpServer silent;  // takes the connection and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  MemoryKeyring keyring(true);
  auto shown = page(keyring);
  type(*shown, "编辑框_通知Webhook", QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()).toUtf8().constData());
  auto* button = child<QPushButton>(*shown, "按钮_测试Webhook");
  // The window's event loop runs while the test message is on its way.
  EXPECT_TRUE(signalled(&silent, &QTcpServer::newConnection, [&] { button->click(); }, 10'000));
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(result(*shown, "按钮_测试Webhook"), QStringLiteral("发送中…"));
  // Closing the page abandons the transfer long before its time limit.
  shown.reset();
  // The transfer runs in the global pool. waitForDone() returns false if it is still waiting for
  // the silent peer after five seconds.
  EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5'000));
}

TEST_F(NotificationSettingsTest, EachButtonSendsItsChannelsTestMessageAndSaysHowItWent) {
  LocalPeer http("http_receiver.py");
  ASSERT_NE(http.port(), 0);
  MemoryKeyring keyring(true);
  const auto shown = page(keyring);
  child<QPushButton>(*shown, "按钮_通知设置")->click();
  EXPECT_EQ(test(*shown, "按钮_测试ntfy"), QStringLiteral("未送达：请先填写"));

  // Nothing is saved in this test: the address is used straight from the box.
  type(*shown, "编辑框_通知Webhook", http.url("/hook").toUtf8().constData());
  EXPECT_EQ(test(*shown, "按钮_测试Webhook"), QStringLiteral("已送达"));
  const std::optional<QJsonObject> post = http.next();
  ASSERT_TRUE(post);
  EXPECT_EQ((*post)["path"].toString(), QStringLiteral("/hook"));
  EXPECT_EQ(QJsonDocument::fromJson((*post)["body"].toString().toUtf8())["event"].toString(), QStringLiteral("test"));

  type(*shown, "编辑框_通知ntfy", http.url("/status/503").toUtf8().constData());
  EXPECT_TRUE(test(*shown, "按钮_测试ntfy").startsWith(QStringLiteral("未送达：")));
  EXPECT_TRUE(child<QPushButton>(*shown, "按钮_测试ntfy")->isEnabled());

  // With RAILMATE_SCREENSHOTS=<folder>: the window with both results, as the README shows it.
  const QString folder = qEnvironmentVariable("RAILMATE_SCREENSHOTS");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(dialog->grab().save(folder + "/settings_notifications.png"));
  }
}

// The mail test uses the password as the program would: from the keyring once saved.
TEST_F(NotificationSettingsTest, TheMailTestLogsInWithTheKeyringsPassword) {
  QTemporaryDir certs;
  const QString cert = certs.filePath("cert.pem");
  if (!make_test_certificate(cert, certs.filePath("key.pem"))) GTEST_SKIP() << "openssl could not make a certificate";
  LocalPeer smtp("smtp_receiver.py", {cert, certs.filePath("key.pem"), kMailUser, kMailPassword, "implicit"});
  ASSERT_NE(smtp.port(), 0);
  // The receiver's certificate is made for this run, so it is named as the CA file for the TLS
  // check to accept it.
  fixture.store.write("railmate", "notify_ca_file", cert.toStdString());
  MemoryKeyring keyring(true);
  const auto shown = page(keyring);
  type(*shown, "编辑框_通知SMTP", QStringLiteral("smtps://127.0.0.1:%1").arg(smtp.port()).toUtf8().constData());
  type(*shown, "编辑框_通知SMTP用户", kMailUser);
  type(*shown, "编辑框_通知收件人", "owner@example.org");
  // A filled box is used even when unsaved, so the wrong password has to fail the login.
  type(*shown, "编辑框_通知SMTP密码", "wrong");
  EXPECT_TRUE(test(*shown, "按钮_测试邮件").startsWith(QStringLiteral("未送达：")));

  type(*shown, "编辑框_通知SMTP密码", kMailPassword);
  child<QPushButton>(*shown, "按钮_保存通知设置")->click();
  // Once the box is known to be empty, the delivery below can only have taken its password from
  // the keyring.
  ASSERT_TRUE(child<QLineEdit>(*shown, "编辑框_通知SMTP密码")->text().isEmpty());
  EXPECT_EQ(test(*shown, "按钮_测试邮件"), QStringLiteral("已送达"));
  const std::optional<QJsonObject> mail = smtp.next();
  ASSERT_TRUE(mail);
  EXPECT_EQ((*mail)["user"].toString(), QString::fromUtf8(kMailUser));
  EXPECT_FALSE((*mail)["data"].toString().contains(kMailPassword));
}

// The engine sends from its own thread; the balloon must come up on the window's.
TEST(TrayBalloonChannelTest, ASendFromAnotherThreadShowsTheBalloonOnTheWindowsThread) {
  TrayBalloons balloons;
  const std::unique_ptr<NotificationChannel> channel = balloon_channel(balloons);
  EXPECT_EQ(channel->name(), "desktop");
  Delivery delivery;
  std::thread sender([&] { delivery = channel->send({"10001", "account_blocked", "railmate QQ 10001：账号被封", "…", 0}); });
  sender.join();
  // Delivered means handed over here: the balloon appears only when this thread handles its
  // pending events.
  EXPECT_TRUE(delivery.delivered) << delivery.detail;
  EXPECT_FALSE(balloons.showing());  // nothing touched the icon from the sender's thread
  QCoreApplication::processEvents();
  EXPECT_TRUE(balloons.showing());
}

}  // namespace
}  // namespace railmate
