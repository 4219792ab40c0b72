// One program per QQ account: the lock files in the settings folder.
#include "app_account_lock.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace railmate {
namespace {

std::filesystem::path folder_of(const QTemporaryDir& dir) { return dir.path().toStdString(); }

TEST(AccountLock, OneHolderPerAccountUntilItMovesOn) {
  QTemporaryDir dir;
  AccountLock first(folder_of(dir));
  AccountLock second(folder_of(dir));
  EXPECT_TRUE(first.acquire("10001"));
  EXPECT_TRUE(first.acquire("10001"));  // holding it already
  EXPECT_FALSE(second.acquire("10001"));
  EXPECT_EQ(second.account(), "");
  EXPECT_TRUE(second.acquire("10002"));  // other accounts are free

  EXPECT_TRUE(first.acquire("10003"));  // taking another account frees the first one
  EXPECT_TRUE(second.acquire("10001"));
  EXPECT_EQ(second.account(), "10001");
  EXPECT_FALSE(first.acquire("10001"));
  EXPECT_EQ(first.account(), "10003");  // a refusal keeps the account held
  EXPECT_FALSE(second.acquire("10003"));
}

TEST(AccountLock, DestroyedHolderFreesTheAccount) {
  QTemporaryDir dir;
  {
    AccountLock gone(folder_of(dir));
    ASSERT_TRUE(gone.acquire("10001"));
  }
  AccountLock next(folder_of(dir));
  EXPECT_TRUE(next.acquire("10001"));
}

TEST(AccountLock, LockOfAProgramThatDiedIsTakenOver) {
  QTemporaryDir dir;
  // what a crashed program leaves: its process number, name and host
  std::ofstream(folder_of(dir) / "railmate-10001.lock") << "2147483646\n"
                                                        << QCoreApplication::applicationName().toStdString() << "\n"
                                                        << QSysInfo::machineHostName().toStdString() << "\n";
  AccountLock next(folder_of(dir));
  EXPECT_TRUE(next.acquire("10001"));
}

TEST(AccountLock, MissingSettingsFolderIsMade) {
  QTemporaryDir dir;
  AccountLock lock(folder_of(dir) / "railmate");
  EXPECT_TRUE(lock.acquire("10001"));
  EXPECT_TRUE(std::filesystem::exists(folder_of(dir) / "railmate" / "railmate-10001.lock"));
}

}  // namespace
}  // namespace railmate
