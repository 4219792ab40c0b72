/*
 * Runs a dialog that edits the notification settings, tests single channels and saves. The add_
 * helpers create each control and register it with the settings field it edits; show_values() then
 * reloads the settings and pushes them into the registered controls, once at construction and
 * again on every show. Edits flow the other way through the change signals into values_, the copy
 * that test() and save() work from. Sends run on a pool thread and report back through the GUI
 * thread's event queue.
 */
#include "notification_settings_dialog.h"

#include "tray_balloons.h"

#include "core/front_end.h"
#include "core/settings_facade.h"
#include "engine/notifications/notification_channels.h"
#include "engine/notifications/play_notifier.h"
#include "login/secret_keyring.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace railmate {
namespace {

// Columns of one grid row. The mail fields take rows 3 to 6 and share the test button in row 6.
constexpr int kCaptionColumn = 0;
constexpr int kFieldColumn = 1;
constexpr int kButtonColumn = 2;
constexpr int kResultColumn = 3;

QString result_text(const Delivery& delivery) {
  if (delivery.delivered) return QStringLiteral("已送达");
  return QStringLiteral("未送达：") + QString::fromStdString(delivery.detail);
}

}  // namespace

NotificationSettingsDialog::NotificationSettingsDialog(SettingsFacade& settings, SecretKeyring& keyring,
                                                       const Clock& clock, FrontEnd& front_end, QWidget* parent)
    : QDialog(parent), settings_(settings), keyring_(keyring), clock_(clock), front_end_(front_end) {
  setObjectName(QStringLiteral("窗口_通知设置"));
  setWindowTitle(QStringLiteral("通知设置（所有账号）"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new QGridLayout;
  layout->addLayout(grid_);
  add_switch(0, "", "选择框_桌面通知", &NotificationSettings::desktop)->setText(QStringLiteral("桌面通知"));
  add_test(0, Channel::Desktop, "按钮_测试桌面通知");
  add_text_box(1, "Webhook:", "编辑框_通知Webhook", &NotificationSettings::webhook);
  add_test(1, Channel::Webhook, "按钮_测试Webhook");
  add_text_box(2, "ntfy:", "编辑框_通知ntfy", &NotificationSettings::ntfy);
  add_test(2, Channel::Ntfy, "按钮_测试ntfy");
  add_text_box(3, "SMTP:", "编辑框_通知SMTP", &NotificationSettings::smtp)
      ->setPlaceholderText(QStringLiteral("smtps://主机:465"));
  add_text_box(4, "SMTP用户:", "编辑框_通知SMTP用户", &NotificationSettings::smtp_user);
  // Left out of text_boxes_, so a reload does not touch a typed password and save() cannot write
  // it to the settings file with values_.
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("编辑框_通知SMTP密码"));
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(QStringLiteral("存入密钥环，不改则留空"));
  grid_->addWidget(new QLabel(QStringLiteral("SMTP密码:"), this), 5, kCaptionColumn);
  grid_->addWidget(password_, 5, kFieldColumn);
  add_text_box(6, "收件人:", "编辑框_通知收件人", &NotificationSettings::mail_to);
  add_test(6, Channel::Mail, "按钮_测试邮件");
  add_switch(7, "", "选择框_每日汇总", &NotificationSettings::daily_summary)->setText(QStringLiteral("每日汇总（午夜）"));
  // Width beyond what the other columns need is shared about 3 to 2, so 500 pixels become roughly
  // 300 for the fields and 200 for the results.
  grid_->setColumnStretch(kFieldColumn, 3);
  grid_->setColumnStretch(kResultColumn, 2);
  grid_->setColumnMinimumWidth(kFieldColumn, 240);
  grid_->setColumnMinimumWidth(kResultColumn, 150);
  // The running program keeps the channels it started with.
  layout->addWidget(new QLabel(QStringLiteral("保存的设置在程序下次启动时生效。"), this));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* save = new QPushButton(QStringLiteral("保存"), this);
  save->setObjectName(QStringLiteral("按钮_保存通知设置"));
  save->setDefault(true);
  connect(save, &QPushButton::clicked, this, &NotificationSettingsDialog::save);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  // Push buttons in a dialog are auto-default unless told otherwise; switching it off leaves Enter
  // to 保存.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(save);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Must follow every add_ call: it fills only the controls registered by then.
  show_values();
}

// Raises the flag without waiting for the workers; each holds a share of it, so it stays readable
// after the dialog is gone.
NotificationSettingsDialog::~NotificationSettingsDialog() { abandon_->store(true); }

// Every control writes the values as it changes; 保存 writes them to the file.
QLineEdit* NotificationSettingsDialog::add_text_box(int row, const char* caption, const char* name,
                                                 std::string NotificationSettings::*field) {
  auto* box = new QLineEdit(this);
  box->setObjectName(QString::fromUtf8(name));
  text_boxes_.push_back({box, field});
  // Also fires when show_values() changes the text, which writes the trimmed value back to the
  // same field.
  connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
    values_.*field = text.trimmed().toStdString();
  });
  grid_->addWidget(new QLabel(QString::fromUtf8(caption), this), row, kCaptionColumn);
  grid_->addWidget(box, row, kFieldColumn);
  return box;
}

QCheckBox* NotificationSettingsDialog::add_switch(int row, const char* caption, const char* name,
                                               bool NotificationSettings::*field) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), this);
  box->setObjectName(QString::fromUtf8(name));
  switches_.push_back({box, field});
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) { values_.*field = on; });
  grid_->addWidget(box, row, kFieldColumn);
  return box;
}

// Edits that were not saved are replaced at the next show, while a typed password and earlier test
// results stay.
void NotificationSettingsDialog::showEvent(QShowEvent* event) {
  show_values();
  QDialog::showEvent(event);
}

void NotificationSettingsDialog::show_values() {
  values_ = load_notification_settings(settings_.store());
  const NotificationSettings shown = values_;  // a copy: showing one control must not change the next
  for (const TextBox& item : text_boxes_) item.box->setText(QString::fromStdString(shown.*item.field));
  for (const Switch& item : switches_) item.box->setChecked(shown.*item.field);
}

void NotificationSettingsDialog::add_test(int row, Channel channel, const char* name) {
  auto* button = new QPushButton(QStringLiteral("测试"), this);
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoDefault(false);  // Enter in a box saves, it sends no test
  auto* result = new QLabel(this);
  result->setObjectName(QString::fromUtf8(name) + QStringLiteral("_结果"));
  result->setWordWrap(true);
  tests_.push_back({channel, button, result});
  // Captured by value, since tests_ may move its rows as later ones are added.
  const TestRow test_row = tests_.back();
  connect(button, &QPushButton::clicked, this, [this, test_row] { test(test_row); });
  grid_->addWidget(button, row, kButtonColumn);
  grid_->addWidget(result, row, kResultColumn);
}

// The settings with only `channel` switched on, as the boxes show them now.
NotificationSettings NotificationSettingsDialog::only(Channel channel) const {
  NotificationSettings one;
  // ca_file has no control here but is passed on, so a test uses the value that was loaded.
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
    // Mail needs three fields together; its password is not part of the settings and reaches
    // notification_channels() as a separate argument.
    case Channel::Mail:
      one.smtp = values_.smtp;
      one.smtp_user = values_.smtp_user;
      one.mail_to = values_.mail_to;
      break;
  }
  return one;
}

// The typed password, else the one the program would use (a keyring that does not answer holds
// the window for its few seconds).
std::string NotificationSettingsDialog::mail_password() const {
  // A typed password can be tried before it is saved; it is used as typed, without the trimming
  // the text boxes get.
  if (!password_->text().isEmpty()) return password_->text().toStdString();
  return smtp_password(values_, keyring_);
}

// Works from the current edits, saved or not. The password is looked up before the job starts, and
// only for mail, so the other tests do not wait for the keyring.
void NotificationSettingsDialog::test(const TestRow& row) {
  const NotificationSettings settings = only(row.channel);
  auto channels = notification_channels(settings, row.channel == Channel::Mail ? mail_password() : std::string(),
                                        row.channel == Channel::Desktop ? tray_desktop_channel() : nullptr);
  if (channels.empty()) {
    row.result->setText(row.channel == Channel::Desktop ? QStringLiteral("未送达：没有通知区域，也没有桌面通知服务")
                                                        : QStringLiteral("未送达：请先填写"));
    emit test_finished(false);
    return;
  }
  // Disabled until the result arrives, so this row has at most one test under way.
  row.button->setEnabled(false);
  row.result->setText(QStringLiteral("发送中…"));
  std::shared_ptr<NotificationChannel> channel = std::move(channels.front());
  // Guarded pointers turn null when their widget is deleted; the worker only carries them, and the
  // GUI handler reads them.
  const QPointer<NotificationSettingsDialog> dialog(this);
  const QPointer<QPushButton> button(row.button);
  const QPointer<QLabel> result(row.result);
  QThreadPool::globalInstance()->start(
      [channel, notification = test_notification(clock_), abandon = abandon_, dialog, button, result] {
        // The flag is passed as a plain pointer; the captured shared pointer keeps it valid for
        // the whole send.
        const Delivery delivery = channel->send(notification, abandon.get());
        // Back on the GUI thread, where the window may have gone meanwhile.
        QMetaObject::invokeMethod(
            qApp,
            [delivery, dialog, button, result] {
              if (!dialog) return;
              button->setEnabled(true);
              result->setText(result_text(delivery));
              emit dialog->test_finished(delivery.delivered);
            },
            Qt::QueuedConnection);
      });
}

// Tries both parts even when the first fails, then shows one message. If the file write fails and
// a password was typed without an SMTP user, both problem texts appear in a row; 保存成功! is shown
// only when no problem was noted.
void NotificationSettingsDialog::save() {
  std::string problem;
  if (!save_notification_settings(settings_.store(), values_)) problem = "保存失败!通知设置只在本窗口中有效。";
  const std::string password = password_->text().toStdString();
  if (!password.empty()) {
    // The user names the keyring entry, so a password without one cannot be stored.
    if (values_.smtp_user.empty()) {
      problem += "邮件密码未保存：请先填写SMTP用户。";
    } else if (!keyring_.write(smtp_keyring_account(values_.smtp_user), password)) {
      // Never into the settings file instead: the password stays in its box for this window's tests.
      problem += "邮件密码未能存入密钥环（可用环境变量 RAILMATE_SMTP_PASSWORD 提供）。";
    } else {
      // With the box empty again, the next save leaves the keyring alone.
      password_->clear();
      password_->setPlaceholderText(QStringLiteral("已存入密钥环"));
    }
  }
  front_end_.show_message(problem.empty() ? "保存成功!" : problem);
}

}  // namespace railmate
