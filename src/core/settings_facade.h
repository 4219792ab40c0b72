#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "core/app_config.h"
#include "core/settings.h"
#include "core/settings_store.h"

namespace railmate {

// The one way into the settings file for everything that reads or writes it: the account
// sections' keys and the [railmate] configuration. Views bind to it both ways: they read the
// values, write through the setters and refresh on `changed`. Callable from any thread.
class SettingsFacade : public QObject {
  Q_OBJECT

 public:
  explicit SettingsFacade(SettingsStore& store, QObject* parent = nullptr);
  ~SettingsFacade() override;
  SettingsFacade(const SettingsFacade&) = delete;
  SettingsFacade& operator=(const SettingsFacade&) = delete;

  SettingsStore& store() const { return store_; }

  // The account's section; missing keys take their defaults.
  Settings account(const std::string& qq) const;
  AppConfig app_config() const;

  // Each setter writes its keys in one replace of the file and is false when the file was not
  // written (the value is then kept in memory, see SettingsStore::write).
  bool save_page(const std::string& qq, const Settings& settings);
  bool set_safe_mode(const std::string& qq, bool on);
  bool set_first_login_pending(const std::string& qq, bool pending);
  // The login's keys: set at once, the file replaced in the background (see
  // SettingsStore::write_all_in_background); false only when refused.
  bool set_login_keys_in_background(const std::string& qq, const LoginKeys& keys);
  std::string scrambled_password(const std::string& qq) const;

 signals:
  // What `account(section)` gives has changed (section is the QQ number).
  void changed(const QString& section);

  // A write could not reach the disk; once per cause (see SettingsStore::on_save_failure). The
  // program goes on with the values in memory; a front-end shows failure.text() to the person.
  // Emitted on the writing thread, which for the login's keys is the store's own.
  void save_failed(const railmate::SaveFailure& failure);

 private:
  template <class Write>
  bool write_and_notify(const std::string& qq, Write write);

  SettingsStore& store_;
};

}  // namespace railmate
