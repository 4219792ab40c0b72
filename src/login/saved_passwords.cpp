#include "saved_passwords.h"

#include "scrambler.h"
#include "secret_keyring.h"

#include "core/settings_facade.h"

namespace railmate {

std::string kept_obfuscated_text(const std::string& settings_file) {
  return "No keyring answered: the password is kept in " + settings_file +
         " (readable by its owner only), merely scrambled, which anybody who can read the file can undo.";
}

SavedPasswords::SavedPasswords(SettingsFacade& settings, SecretKeyring& keyring, std::string pass_key,
                               PasswordSaving saving, QObject* parent)
    : QObject(parent), settings_(settings), keyring_(keyring), pass_key_(std::move(pass_key)), saving_(saving) {}

std::string SavedPasswords::load(const std::string& account) const {
  if (saving_ == PasswordSaving::Never) return {};
  // An empty keyring entry counts as none and falls through to the settings.
  if (std::optional<std::string> kept = keyring_.read(account); kept && !kept->empty()) return *kept;
  return unscramble_text(settings_.scrambled_password(account), pass_key_, true);
}

PasswordKept SavedPasswords::save(const std::string& account, const std::string& password, LoginKeys with) {
  const PasswordKept kept = place(account, password, with);
  if (!with.empty()) settings_.set_login_keys_in_background(account, with);  // a failure is reported by the facade
  if (kept == PasswordKept::ObfuscatedInFile && !told_obfuscated_) {
    told_obfuscated_ = true;
    emit kept_obfuscated(QString::fromStdString(settings_.store().path().string()));
  }
  return kept;
}

PasswordKept SavedPasswords::place(const std::string& account, const std::string& password, LoginKeys& keys) {
  if (saving_ == PasswordSaving::Never) return PasswordKept::NotKept;
  if (keyring_.write(account, password)) {
    if (!settings_.scrambled_password(account).empty()) keys.scrambled_password = "";
    return PasswordKept::InKeyring;
  }
  // A key that cannot write every byte would store a password that never reads back.
  const std::string scrambled = scramble_text(password, pass_key_, true);
  if (scrambled.empty()) return PasswordKept::NotKept;
  // Each scramble of the same password differs: a fresh one would rewrite the file for nothing.
  if (unscramble_text(settings_.scrambled_password(account), pass_key_, true) != password) {
    keys.scrambled_password = scrambled;
  }
  return PasswordKept::ObfuscatedInFile;
}

}  // namespace railmate
