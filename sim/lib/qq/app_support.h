#pragma once

#include "credentials.h"
#include "http_server.h"
#include "qq/qq_accounts.h"

namespace sim {

// The application-support request: for a QQ login proven by its skey cookie and the matching
// g_tk, the game application's openid and a fresh openkey.
Response open_info(const Request& request, const QqAccounts& accounts, CredentialRegistry& credentials);

}  // namespace sim
