#pragma once

#include <string>

namespace railmate {

class SecretKeyring;
class SettingsFacade;

// Where a saved password lives: the system keyring when one is reachable, otherwise `Pass` in
// the account's section, scrambled with the password key (the settings file is owner-only).
class SavedPasswords {
 public:
  SavedPasswords(SettingsFacade& settings, SecretKeyring& keyring, std::string pass_key);

  // The keyring's password, else the unscrambled `Pass`; empty when neither holds one.
  std::string load(const std::string& account) const;

  // Into the keyring, blanking an older `Pass`; `Pass` only when the keyring cannot take it.
  void save(const std::string& account, const std::string& password);

 private:
  SettingsFacade& settings_;
  SecretKeyring& keyring_;
  std::string pass_key_;
};

}  // namespace railmate
