#include "saved_passwords.h"

#include "scrambler.h"
#include "secret_keyring.h"

#include "core/settings_facade.h"

namespace railmate {

SavedPasswords::SavedPasswords(SettingsFacade& settings, SecretKeyring& keyring, std::string pass_key)
    : settings_(settings), keyring_(keyring), pass_key_(std::move(pass_key)) {}

std::string SavedPasswords::load(const std::string& account) const {
  if (std::optional<std::string> kept = keyring_.read(account); kept && !kept->empty()) return *kept;
  return unscramble_text(settings_.scrambled_password(account), pass_key_, true);
}

void SavedPasswords::save(const std::string& account, const std::string& password) {
  if (keyring_.write(account, password)) {
    if (!settings_.scrambled_password(account).empty()) settings_.set_scrambled_password(account, "");
    return;
  }
  // A key that cannot write every byte would store a password that never reads back.
  const std::string scrambled = scramble_text(password, pass_key_, true);
  if (!scrambled.empty()) settings_.set_scrambled_password(account, scrambled);
}

}  // namespace railmate
