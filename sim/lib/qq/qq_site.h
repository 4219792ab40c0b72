#pragma once

#include <optional>
#include <string>
#include <vector>

#include "credentials.h"
#include "http_server.h"
#include "qq/maker_pages.h"
#include "qq/qq_accounts.h"
#include "refusal_record.h"

namespace sim {

struct QqSiteOptions {
  std::vector<QqAccount> accounts = default_qq_accounts();
  std::string latest_version = kProgramVersion;  // what the maker's version page announces
};

// Everything on the main port that is not the game: QQ login, quick login, Qzone login check
// and user space, application support, friends passport, the maker's pages.
class QqSite {
 public:
  // Requests it refuses go into `refusals`; a wrong password or picture code is the user's, not
  // a refusal of the client's request.
  QqSite(QqSiteOptions options, CredentialRegistry& credentials, RefusalRecord& refusals);

  // The reply, or nullopt when the path is not one of this site's.
  std::optional<Response> handle(const Request& request);
  QqAccounts& accounts() { return accounts_; }

 private:
  std::optional<Response> route(const Request& request);

  QqAccounts accounts_;
  std::string latest_version_;
  CredentialRegistry& credentials_;
  RefusalRecord& refusals_;
};

}  // namespace sim
