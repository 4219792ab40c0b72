// The login side's replies: the account check, the login reply and its cookies, the quick-login
// check, the application-support server's openid/openkey and the game's start page.
#include <algorithm>

#include "core/encoding.h"
#include "core/text.h"
#include "fuzz_check.h"
#include "login/g_tk.h"
#include "login/qq_login.h"
#include "session/credentials.h"

using namespace railmate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply = fuzz::text_of(data, size);
  const std::string text = utf8_to_local(reply);
  fuzz::check(is_valid_utf8(text), "a reply becomes valid UTF-8");

  const std::string code = account_check_code(std::string(reply));
  fuzz::check(code.empty() || code.size() == 4, "a code has four characters");
  const std::string message = login_failure_message(text);
  fuzz::check(message.size() <= text.size(), "the refusal message is part of the reply");

  const std::string g_tk = g_tk_from(reply);  // the login reply's header block, or cookie text
  fuzz::check(std::all_of(g_tk.begin(), g_tk.end(), [](char c) { return c >= '0' && c <= '9'; }),
              "g_tk is decimal");
  fuzz::check(g_tk.empty() == skey_from(reply).empty(), "g_tk exactly when there is an skey");

  fast_login_qq(std::string(reply), "http://user.qzone.qq.com");

  const OpenInfo open = read_open_info(reply);
  fuzz::check(open.openid.size() + open.openkey.size() <= reply.size(), "openid and openkey are parts of the reply");
  start_page_fbuid(text);
  start_page_fbtok(text);
  return 0;
}
