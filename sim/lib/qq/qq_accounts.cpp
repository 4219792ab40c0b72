/*
 * Holds the accounts, the code pending for each number and the open logins. The account list is
 * filled by the constructor and only read afterwards, so it is searched without the lock; the two
 * maps change between requests and are touched only with the mutex held. A login attempt uses up
 * its code through take_code, and open_login then creates the skey that owner_of resolves until
 * close_login removes it.
 */
#include "qq/qq_accounts.h"

#include "qq/qq_crypto.h"

namespace sim {

namespace {

// Letters that cannot be taken for one another or for digits on a small picture.
constexpr std::string_view kCodeLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::string_view kSkeyCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::vector<QqAccount> default_qq_accounts() {
  return {{.qq = "10001", .password = "railmate", .needs_picture = false, .quick_login = true},
          {.qq = "10002", .password = "railmate", .needs_picture = true, .quick_login = false}};
}

std::vector<QqAccount> demo_qq_accounts(int demo_accounts) {
  std::vector<QqAccount> accounts = default_qq_accounts();
  // Counting starts at 1 because 10001 is already the first demo account: 3 adds 10003 and 10004,
  // while 1 or less adds none.
  for (int extra = 1; extra < demo_accounts; ++extra)
    accounts.push_back({.qq = std::to_string(10002 + extra), .password = "railmate"});
  return accounts;
}

QqAccounts::QqAccounts(std::vector<QqAccount> accounts) : accounts_(std::move(accounts)) {}

// Hands back a copy, so changing the result does not change the stored account.
std::optional<QqAccount> QqAccounts::find(const std::string& qq) const {
  for (const auto& account : accounts_)
    if (account.qq == qq) return account;
  return std::nullopt;
}

std::vector<std::string> QqAccounts::quick_login_numbers() const {
  std::vector<std::string> numbers;
  for (const auto& account : accounts_)
    if (account.quick_login) numbers.push_back(account.qq);
  return numbers;
}

std::string QqAccounts::issue_server_code(const std::string& qq) {
  // The text is made before the lock is taken, so other requests do not wait for random bytes. The
  // "!" is not among the code letters, which keeps these codes distinct from picture codes.
  std::string code = "!" + random_text(kCodeLetters, 3);
  std::lock_guard lock(mutex_);
  return code_by_qq_[qq] = code;
}

std::string QqAccounts::issue_picture_code(const std::string& qq) {
  std::string code = random_text(kCodeLetters, 4);
  std::lock_guard lock(mutex_);
  // Replaces a code still pending for this number, of either kind, so only the newest one counts.
  return code_by_qq_[qq] = code;
}

// Lookup and removal share one lock, so two attempts at the same moment cannot both receive the
// code.
std::optional<std::string> QqAccounts::take_code(const std::string& qq) {
  std::lock_guard lock(mutex_);
  auto found = code_by_qq_.find(qq);
  if (found == code_by_qq_.end()) return std::nullopt;
  std::string code = found->second;
  code_by_qq_.erase(found);
  return code;
}

// Unlike take_code, this leaves the code in place for the login.
std::optional<std::string> QqAccounts::issued_code(const std::string& qq) const {
  std::lock_guard lock(mutex_);
  auto found = code_by_qq_.find(qq);
  if (found == code_by_qq_.end()) return std::nullopt;
  return found->second;
}

std::string QqAccounts::open_login(const std::string& qq) {
  std::string skey = "@" + random_text(kSkeyCharacters, 9);
  std::lock_guard lock(mutex_);
  // Earlier logins of the same account stay open, each under its own skey.
  qq_by_skey_[skey] = qq;
  return skey;
}

std::optional<std::string> QqAccounts::owner_of(const std::string& skey) const {
  std::lock_guard lock(mutex_);
  auto found = qq_by_skey_.find(skey);
  if (found == qq_by_skey_.end()) return std::nullopt;
  return found->second;
}

// An unknown skey is no error; nothing is erased.
void QqAccounts::close_login(const std::string& skey) {
  std::lock_guard lock(mutex_);
  qq_by_skey_.erase(skey);
}

}  // namespace sim
