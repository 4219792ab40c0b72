#pragma once

#include "http_server.h"
#include "qq/qq_accounts.h"

namespace sim {

// The account check: a code of the server's own, or an empty one when a picture must be read.
Response login_check(const Request& request, QqAccounts& accounts);
// The picture of a fresh code for the uin.
Response picture_code(const Request& request, QqAccounts& accounts);
// The login with the password digest; sets the login cookies on success.
Response password_login(const Request& request, QqAccounts& accounts);

}  // namespace sim
