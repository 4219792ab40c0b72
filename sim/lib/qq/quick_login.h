#pragma once

#include "http_server.h"
#include "qq/qq_accounts.h"

namespace sim {

// The Qzone check of who is logged in: the user-space address of that account, or none.
Response fast_login_check(const Request& request, const QqAccounts& accounts);
// An account's info-centre page; only for that account's own login.
Response info_center(const Request& request, const std::string& qq, const QqAccounts& accounts);
// The quick-login page: one button per account that may log in without a password.
Response quick_login_page(const Request& request, const QqAccounts& accounts);
// The button's target: logs the account in, sets its cookies and goes on to the u1 address.
Response quick_login_jump(const Request& request, QqAccounts& accounts);
Response login_success_page(const Request& request, const QqAccounts& accounts);
// The friends-site passport page; "action=logout" ends the login of its cookies.
Response passport_page(const Request& request, QqAccounts& accounts);

}  // namespace sim
