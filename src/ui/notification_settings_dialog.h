#pragma once

#include "engine/notifications/notification_settings.h"

#include <QDialog>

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
class FrontEnd;
class SecretKeyring;
class SettingsFacade;

// 通知设置: where the program tells a person what needs them, for every account (the [railmate]
// section's notify_* keys), opened from the settings page beside 保存. The mail password goes to
// the keyring only, never to the file. Each channel has a test button that sends the test message
// on a thread of its own and says beside it how that went, so no window waits for a peer.
class NotificationSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  NotificationSettingsDialog(SettingsFacade& settings, SecretKeyring& keyring, const Clock& clock, FrontEnd& front_end,
                             QWidget* parent = nullptr);
  // Tests still being sent are abandoned.
  ~NotificationSettingsDialog() override;

 signals:
  // A test button's message was delivered or not; its result is shown.
  void test_finished(bool delivered);

 protected:
  // The file's values each time it opens: another account's window may have saved them.
  void showEvent(QShowEvent* event) override;

 private:
  enum class Channel { Desktop, Webhook, Ntfy, Mail };
  struct TextBox {
    QLineEdit* box;
    std::string NotificationSettings::*field;
  };
  struct Switch {
    QCheckBox* box;
    bool NotificationSettings::*field;
  };
  struct TestRow {
    Channel channel;
    QPushButton* button;
    QLabel* result;
  };

  QLineEdit* add_text_box(int row, const char* caption, const char* name, std::string NotificationSettings::*field);
  QCheckBox* add_switch(int row, const char* caption, const char* name, bool NotificationSettings::*field);
  void add_test(int row, Channel channel, const char* name);
  void show_values();
  void test(const TestRow& row);
  NotificationSettings only(Channel channel) const;
  std::string mail_password() const;
  // Writes the keys, and a typed mail password to the keyring; says how that went.
  void save();

  SettingsFacade& settings_;
  SecretKeyring& keyring_;
  const Clock& clock_;
  FrontEnd& front_end_;
  NotificationSettings values_;
  QGridLayout* grid_ = nullptr;
  QLineEdit* password_ = nullptr;
  std::vector<TextBox> text_boxes_;
  std::vector<Switch> switches_;
  std::vector<TestRow> tests_;
  std::shared_ptr<std::atomic<bool>> abandon_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace railmate
