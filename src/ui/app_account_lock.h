#pragma once

#include <QLockFile>

#include <filesystem>
#include <memory>
#include <string>

namespace railmate {

// One running program per QQ account: two would fight over the game session. Holds a lock file
// per account in the settings folder; a lock left behind by a program that died is taken over.
class AccountLock {
 public:
  explicit AccountLock(std::filesystem::path folder);

  // True when this program may play `qq`: it holds that account's lock now. Taking another
  // account gives up the one held before; a refusal keeps it.
  bool acquire(const std::string& qq);
  const std::string& account() const { return account_; }

  // What the person is told when another program plays the account.
  static std::string refused_text(const std::string& qq);

 private:
  std::filesystem::path folder_;
  std::string account_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace railmate
