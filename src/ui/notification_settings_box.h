#pragma once

#include "engine/notifications/notification_settings.h"

#include <QGroupBox>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace railmate {

class Clock;
class SecretKeyring;
class SettingsFacade;

// 通知: where the program tells a person what needs them, for every account (the [railmate]
// section's notify_* keys). The mail password goes to the keyring only, never to the file. Each
// channel has a test button that sends the test message on a thread of its own and says beside
// it how that went, so the window never waits for a peer.
class NotificationSettingsBox : public QGroupBox {
  Q_OBJECT

 public:
  NotificationSettingsBox(SettingsFacade& settings, SecretKeyring& keyring, const Clock& clock,
                          QWidget* parent = nullptr);
  // Tests still being sent are abandoned.
  ~NotificationSettingsBox() override;

  // Writes the keys, and a typed mail password to the keyring. What went wrong, for a person;
  // empty when everything was kept.
  std::string save();

 signals:
  // A test button's message was delivered or not; its result is shown.
  void test_finished(bool delivered);

 private:
  enum class Channel { Desktop, Webhook, Ntfy, Mail };
  struct TestRow {
    Channel channel;
    QPushButton* button;
    QLabel* result;
  };

  QLineEdit* add_text_box(int row, const char* caption, const char* name, std::string NotificationSettings::*field);
  QCheckBox* add_switch(int row, const char* caption, const char* name, bool NotificationSettings::*field);
  void add_test(int row, Channel channel, const char* name);
  void test(const TestRow& row);
  NotificationSettings only(Channel channel) const;
  std::string mail_password() const;

  SettingsFacade& settings_;
  SecretKeyring& keyring_;
  const Clock& clock_;
  NotificationSettings values_;
  QGridLayout* grid_ = nullptr;
  QLineEdit* password_ = nullptr;
  std::vector<TestRow> tests_;
  std::shared_ptr<std::atomic<bool>> abandon_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace railmate
