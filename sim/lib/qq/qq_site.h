#pragma once

#include <optional>
#include <string>
#include <vector>

#include "credentials.h"
#include "http_server.h"
#include "qq/maker_pages.h"
#include "qq/qq_accounts.h"

namespace sim {

struct QqSiteOptions {
  std::vector<QqAccount> accounts = default_qq_accounts();
  std::string latest_version = kProgramVersion;  // what the maker's version page announces
};

// Everything on the main port that is not the game: QQ login, quick login, Qzone login check
// and user space, application support, friends passport, the maker's pages.
class QqSite {
 public:
  QqSite(QqSiteOptions options, CredentialRegistry& credentials);

  // The reply, or nullopt when the path is not one of this site's.
  std::optional<Response> handle(const Request& request);
  QqAccounts& accounts() { return accounts_; }

 private:
  QqAccounts accounts_;
  std::string latest_version_;
  CredentialRegistry& credentials_;
};

}  // namespace sim
