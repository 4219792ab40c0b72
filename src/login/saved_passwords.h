#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "core/settings.h"

namespace railmate {

class SecretKeyring;
class SettingsFacade;

// Whether the program keeps the passwords of successful logins at all.
enum class PasswordSaving { Keep, Never };

// Where a password ended up after a successful login.
enum class PasswordKept {
  InKeyring,         // the desktop's Secret Service holds it
  ObfuscatedInFile,  // Pass in the owner-only settings file, scrambled: reversible by whoever reads the file
  NotKept,           // saving is off, or nothing could take it
};

// What a front-end says once on kept_obfuscated.
std::string kept_obfuscated_text(const std::string& settings_file);

// Where a saved password lives: the system keyring when one answers, otherwise `Pass` in the
// account's section, scrambled with the password key (the settings file is owner-only). The
// scrambling only hides the password from a glance; it is no protection.
class SavedPasswords : public QObject {
  Q_OBJECT

 public:
  SavedPasswords(SettingsFacade& settings, SecretKeyring& keyring, std::string pass_key,
                 PasswordSaving saving = PasswordSaving::Keep, QObject* parent = nullptr);

  // The keyring's password, else the unscrambled `Pass`; empty when neither holds one. Empty,
  // without asking the keyring, when saving is off.
  std::string load(const std::string& account) const;

  // Into the keyring, blanking an older `Pass`; `Pass` only when the keyring cannot take it (a
  // `Pass` that already reads back as the password stays as it is). `with` are the login's other
  // keys, written in the same replace of the file, which is made in the background. With saving
  // off only `with` is written and the keyring is not asked.
  PasswordKept save(const std::string& account, const std::string& password, LoginKeys with = {});

 signals:
  // The first time a password goes to the settings file for want of a keyring (once per
  // store): a front-end tells the person how weakly it is kept.
  void kept_obfuscated(const QString& settings_file);

 private:
  // Where the password goes; what `Pass` must then hold is put into `keys`.
  PasswordKept place(const std::string& account, const std::string& password, LoginKeys& keys);

  SettingsFacade& settings_;
  SecretKeyring& keyring_;
  std::string pass_key_;
  PasswordSaving saving_;
  bool told_obfuscated_ = false;
};

}  // namespace railmate
