/*
 * Builds a group box for editing the notification settings, trying out each channel and storing
 * the result. The controls start from a loaded copy of the settings and write each change back
 * into that copy, which both the tests and save() read. A test builds one channel from the copy,
 * sends on a pool thread and posts the outcome back to the GUI thread. The mail password stays
 * outside the copy, in its own box, until save() hands it to the keyring.
 */
#include "notification_settings_box.h"

#include "tray_balloons.h"

#include "core/settings_facade.h"
#include "engine/notifications/notification_channels.h"
#include "engine/notifications/play_notifier.h"
#include "login/secret_keyring.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

namespace railmate {
namespace {

constexpr int kCaptionColumn = 0;
constexpr int kFieldColumn = 1;
constexpr int kButtonColumn = 2;
constexpr int kResultColumn = 3;

QString result_text(const Delivery& delivery) {
  if (delivery.delivered) return QStringLiteral("已送达");
  return QStringLiteral("未送达：") + QString::fromStdString(delivery.detail);
}

}  // namespace

// values_ is loaded before the body runs, because add_text_box() and add_switch() take each
// control's first value from it.
NotificationSettingsBox::NotificationSettingsBox(SettingsFacade& settings, SecretKeyring& keyring, const Clock& clock,
                                                 QWidget* parent)
    : QGroupBox(QStringLiteral("通知（所有账号）"), parent),
      settings_(settings),
      keyring_(keyring),
      clock_(clock),
      values_(load_notification_settings(settings.store())) {
  grid_ = new QGridLayout(this);
  add_switch(0, "", "选择框_桌面通知", &NotificationSettings::desktop)->setText(QStringLiteral("桌面通知"));
  add_test(0, Channel::Desktop, "按钮_测试桌面通知");
  add_text_box(1, "Webhook:", "编辑框_通知Webhook", &NotificationSettings::webhook);
  add_test(1, Channel::Webhook, "按钮_测试Webhook");
  add_text_box(2, "ntfy:", "编辑框_通知ntfy", &NotificationSettings::ntfy);
  add_test(2, Channel::Ntfy, "按钮_测试ntfy");
  add_text_box(3, "SMTP:", "编辑框_通知SMTP", &NotificationSettings::smtp)
      ->setPlaceholderText(QStringLiteral("smtps://主机:465"));
  add_text_box(4, "SMTP用户:", "编辑框_通知SMTP用户", &NotificationSettings::smtp_user);
  // Built by hand instead of through add_text_box(), so the password never enters values_, which
  // save() writes to the settings file.
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("编辑框_通知SMTP密码"));
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(QStringLiteral("存入密钥环；不改则留空"));
  grid_->addWidget(new QLabel(QStringLiteral("SMTP密码:"), this), 5, kCaptionColumn);
  grid_->addWidget(password_, 5, kFieldColumn);
  add_text_box(6, "收件人:", "编辑框_通知收件人", &NotificationSettings::mail_to);
  add_test(6, Channel::Mail, "按钮_测试邮件");
  add_switch(7, "", "选择框_每日汇总", &NotificationSettings::daily_summary)->setText(QStringLiteral("每日汇总"));
  grid_->setColumnStretch(kFieldColumn, 1);
}

// The workers share ownership of the flag, so a send still running can read it after the box is
// gone.
NotificationSettingsBox::~NotificationSettingsBox() { abandon_->store(true); }

// Every control writes the values as it changes; 保存 writes them to the file.
QLineEdit* NotificationSettingsBox::add_text_box(int row, const char* caption, const char* name,
                                                 std::string NotificationSettings::*field) {
  auto* box = new QLineEdit(QString::fromStdString(values_.*field), this);
  box->setObjectName(QString::fromUtf8(name));
  // Connected after the first text is set, so filling the box writes nothing back. Text is trimmed
  // on its way in: typing " abc " stores "abc".
  connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
    values_.*field = text.trimmed().toStdString();
  });
  grid_->addWidget(new QLabel(QString::fromUtf8(caption), this), row, kCaptionColumn);
  grid_->addWidget(box, row, kFieldColumn);
  return box;
}

QCheckBox* NotificationSettingsBox::add_switch(int row, const char* caption, const char* name,
                                               bool NotificationSettings::*field) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), this);
  box->setObjectName(QString::fromUtf8(name));
  box->setChecked(values_.*field);
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) { values_.*field = on; });
  grid_->addWidget(box, row, kFieldColumn);
  return box;
}

void NotificationSettingsBox::add_test(int row, Channel channel, const char* name) {
  auto* button = new QPushButton(QStringLiteral("测试"), this);
  button->setObjectName(QString::fromUtf8(name));
  auto* result = new QLabel(this);
  result->setObjectName(QString::fromUtf8(name) + QStringLiteral("_结果"));
  result->setWordWrap(true);
  tests_.push_back({channel, button, result});
  // The handler keeps its own copy: a reference into tests_ would dangle once a later push_back
  // moves the rows.
  const TestRow test_row = tests_.back();
  connect(button, &QPushButton::clicked, this, [this, test_row] { test(test_row); });
  grid_->addWidget(button, row, kButtonColumn);
  grid_->addWidget(result, row, kResultColumn);
}

// The settings with only `channel` switched on, as the boxes show them now.
NotificationSettings NotificationSettingsBox::only(Channel channel) const {
  NotificationSettings one;
  // No control here edits ca_file, so the loaded value is carried into the test settings.
  one.ca_file = values_.ca_file;
  switch (channel) {
    case Channel::Desktop:
      one.desktop = true;
      break;
    case Channel::Webhook:
      one.webhook = values_.webhook;
      break;
    case Channel::Ntfy:
      one.ntfy = values_.ntfy;
      break;
    case Channel::Mail:
      one.smtp = values_.smtp;
      one.smtp_user = values_.smtp_user;
      one.mail_to = values_.mail_to;
      break;
  }
  return one;
}

// The typed password, else the one the program would use.
std::string NotificationSettingsBox::mail_password() const {
  if (!password_->text().isEmpty()) return password_->text().toStdString();
  return smtp_password(values_, keyring_);
}

// Everything up to the pool start runs on the GUI thread. The password is fetched there, and for
// the mail test only, so the job needs neither the keyring nor the text boxes.
void NotificationSettingsBox::test(const TestRow& row) {
  const NotificationSettings settings = only(row.channel);
  auto channels = notification_channels(settings, row.channel == Channel::Mail ? mail_password() : std::string(),
                                        row.channel == Channel::Desktop ? tray_desktop_channel() : nullptr);
  // No channel could be built: report at once and leave the button enabled, because no completion
  // handler will run.
  if (channels.empty()) {
    row.result->setText(row.channel == Channel::Desktop ? QStringLiteral("未送达：没有通知区域，也没有桌面通知服务")
                                                        : QStringLiteral("未送达：请先填写"));
    emit test_finished(false);
    return;
  }
  row.button->setEnabled(false);
  row.result->setText(QStringLiteral("发送中…"));
  // The job takes shared ownership, so the channel survives the local list, which goes when this
  // method returns.
  std::shared_ptr<NotificationChannel> channel = std::move(channels.front());
  const QPointer<NotificationSettingsBox> box(this);
  const QPointer<QPushButton> button(row.button);
  const QPointer<QLabel> result(row.result);
  // The notification is built now, on the calling thread, so the job does not hold clock_, a
  // reference it could outlive.
  QThreadPool::globalInstance()->start(
      [channel, notification = test_notification(clock_), abandon = abandon_, box, button, result] {
        const Delivery delivery = channel->send(notification, abandon.get());
        // Back on the GUI thread, where the box may have gone meanwhile.
        QMetaObject::invokeMethod(
            qApp,
            [delivery, box, button, result] {
              // The button and label are children of the box, so this one check covers them too.
              // It holds for the whole handler because widgets are destroyed on this same thread.
              if (!box) return;
              button->setEnabled(true);
              result->setText(result_text(delivery));
              emit box->test_finished(delivery.delivered);
            },
            Qt::QueuedConnection);
      });
}

// The two halves are independent: a failed file write is noted and the password is still tried.
// After a failed write with a typed password but no SMTP user, the returned text holds both
// messages.
std::string NotificationSettingsBox::save() {
  std::string problem;
  if (!save_notification_settings(settings_.store(), values_)) {
    problem = "通知设置未能写入设置文件。";
  }
  const std::string password = password_->text().toStdString();
  if (password.empty()) return problem;
  // The keyring entry is named after the SMTP user, so a password without one has no place to go.
  if (values_.smtp_user.empty()) return problem + "邮件密码未保存：请先填写SMTP用户。";
  if (!keyring_.write(smtp_keyring_account(values_.smtp_user), password)) {
    // Never into the settings file instead: the password stays in the box for this run's tests.
    return problem + "邮件密码未能存入密钥环（可用环境变量 RAILMATE_SMTP_PASSWORD 提供）。";
  }
  // Cleared only after a successful write: later saves then skip the keyring, and mail_password()
  // falls back to smtp_password().
  password_->clear();
  password_->setPlaceholderText(QStringLiteral("已存入密钥环"));
  return problem;
}

}  // namespace railmate
