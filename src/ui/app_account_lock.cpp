#include "app_account_lock.h"

#include <QString>

#include "login/qq_login.h"

#include <system_error>

namespace railmate {

AccountLock::AccountLock(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool AccountLock::acquire(const std::string& qq) {
  if (lock_ && account_ == qq) return true;
  if (!is_qq_account(qq)) return false;  // the number becomes part of a file name
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  const std::filesystem::path file = folder_ / ("railmate-" + qq + ".lock");
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(file.string()));
  // A lock is stale only when its program is gone, however long a session has been running.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  lock_ = std::move(lock);
  account_ = qq;
  return true;
}

std::string AccountLock::refused_text(const std::string& qq) {
  return "QQ " + qq + " 已在另一个 Railmate 中运行, 请勿重复登录同一账号!";
}

}  // namespace railmate
