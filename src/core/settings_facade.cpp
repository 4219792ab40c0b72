#include "core/settings_facade.h"

namespace railmate {

SettingsFacade::SettingsFacade(SettingsStore& store, QObject* parent) : QObject(parent), store_(store) {
  store_.on_save_failure([this](const SaveFailure& failure) { emit save_failed(failure); });
}

// A background save still running would report its failure to a facade that is gone.
SettingsFacade::~SettingsFacade() {
  store_.wait_for_background_saves();
  store_.on_save_failure(nullptr);
}

Settings SettingsFacade::account(const std::string& qq) const { return load_settings(store_, qq); }

AppConfig SettingsFacade::app_config() const { return AppConfig::load(store_); }

// Comparing the whole section before and after keeps `changed` exact: a write of the value
// already held, or one the store refused, stays silent.
template <class Write>
bool SettingsFacade::write_and_notify(const std::string& qq, Write write) {
  // Must be read before the write runs, or there is nothing to compare with.
  const Settings before = account(qq);
  const bool written = write();
  // Depends on the comparison, not on `written`: a value kept only in memory returns false yet
  // still emits. Storing "1" for a missing switch that defaults to on emits nothing.
  if (account(qq) != before) emit changed(QString::fromStdString(qq));
  return written;
}

bool SettingsFacade::save_page(const std::string& qq, const Settings& settings) {
  return write_and_notify(qq, [&] { return save_settings(store_, qq, settings); });
}

bool SettingsFacade::set_safe_mode(const std::string& qq, bool on) {
  return write_and_notify(qq, [&] { return write_safe_mode(store_, qq, on); });
}

bool SettingsFacade::set_first_login_pending(const std::string& qq, bool pending) {
  return write_and_notify(qq, [&] { return write_first_login_pending(store_, qq, pending); });
}

bool SettingsFacade::set_login_keys_in_background(const std::string& qq, const LoginKeys& keys) {
  return write_and_notify(qq, [&] { return write_login_keys_in_background(store_, qq, keys); });
}

std::string SettingsFacade::scrambled_password(const std::string& qq) const {
  return read_scrambled_password(store_, qq);
}

}  // namespace railmate
