#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct QqAccount {
  std::string qq;
  std::string password;        // UTF-8
  bool needs_picture = false;  // the login check asks for a picture code instead of supplying one
  bool quick_login = false;    // offered on the quick-login page
};

// 10001 / railmate (the demo account, also on the quick-login page) and 10002 / railmate, which
// always has to type a picture code.
std::vector<QqAccount> default_qq_accounts();

// The default accounts with `demo_accounts` demo accounts in all: 10001, then 10003, 10004, …
// (10002 stays the picture-code account), each with password railmate and a world of its own.
std::vector<QqAccount> demo_qq_accounts(int demo_accounts);

// The QQ side's memory: accounts, the code issued to each uin, and the open logins (skey → uin).
class QqAccounts {
 public:
  explicit QqAccounts(std::vector<QqAccount> accounts);

  std::optional<QqAccount> find(const std::string& qq) const;
  std::vector<std::string> quick_login_numbers() const;

  // A code the server supplies itself: "!" and three letters.
  std::string issue_server_code(const std::string& qq);
  // The four letters of a picture.
  std::string issue_picture_code(const std::string& qq);
  // The code issued last to `qq`; it is good for one login attempt only.
  std::optional<std::string> take_code(const std::string& qq);
  std::optional<std::string> issued_code(const std::string& qq) const;

  // A new login: returns its skey.
  std::string open_login(const std::string& qq);
  std::optional<std::string> owner_of(const std::string& skey) const;
  void close_login(const std::string& skey);

 private:
  mutable std::mutex mutex_;
  std::vector<QqAccount> accounts_;
  std::map<std::string, std::string> code_by_qq_;
  std::map<std::string, std::string> qq_by_skey_;
};

}  // namespace sim
