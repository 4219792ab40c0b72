/*
 * Keeps passwords in the keyring when it accepts them and otherwise as scrambled text in the
 * settings. load() asks in the same order, so save() blanks the scrambled copy after a keyring
 * write; a stale password could otherwise return once the keyring stopped answering. pass_key_
 * must stay the same between save() and load(), because it is the alphabet the text is read back
 * with.
 */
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

PasswordKept SavedPasswords::save(const std::string& account, const std::string& password) {
  if (saving_ == PasswordSaving::Never) return PasswordKept::NotKept;
  if (keyring_.write(account, password)) {
    if (!settings_.scrambled_password(account).empty()) settings_.set_scrambled_password(account, "");
    return PasswordKept::InKeyring;
  }
  // A key that cannot write every byte would store a password that never reads back.
  const std::string scrambled = scramble_text(password, pass_key_, true);
  if (scrambled.empty()) return PasswordKept::NotKept;
  settings_.set_scrambled_password(account, scrambled);  // a failed write is reported by the facade
  if (!told_obfuscated_) {
    // Set before the signal, so a slot that saves again does not raise it twice.
    told_obfuscated_ = true;
    emit kept_obfuscated(QString::fromStdString(settings_.store().path().string()));
  }
  return PasswordKept::ObfuscatedInFile;
}

}  // namespace railmate
