#include "saved_passwords.h"

#include "scrambler.h"
#include "secret_keyring.h"

#include "core/settings_store.h"

namespace railmate {

SavedPasswords::SavedPasswords(SettingsStore& store, SecretKeyring& keyring, std::string pass_key)
    : store_(store), keyring_(keyring), pass_key_(std::move(pass_key)) {}

std::string SavedPasswords::load(const std::string& account) const {
  if (std::optional<std::string> kept = keyring_.read(account); kept && !kept->empty()) return *kept;
  return unscramble_text(store_.read(account, kPassKey), pass_key_, true);
}

void SavedPasswords::save(const std::string& account, const std::string& password) {
  if (keyring_.write(account, password)) {
    if (!store_.read(account, kPassKey).empty()) store_.write(account, kPassKey, "");
    return;
  }
  // A key that cannot write every byte would store a password that never reads back.
  const std::string scrambled = scramble_text(password, pass_key_, true);
  if (!scrambled.empty()) store_.write(account, kPassKey, scrambled);
}

}  // namespace railmate
