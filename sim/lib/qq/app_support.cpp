/*
 * Answers the application-support request with JSON. The login and the g_tk are checked first, and
 * only a request that passes both gets an openid and openkey issued for its uin.
 */
#include "qq/app_support.h"

#include "qq/qq_crypto.h"
#include "qq/qq_pages.h"

namespace sim {

namespace {

constexpr const char* kGameAppId = "16641";

Response refusal(int code, const std::string& message) {
  return Response::json("{\"ret\":" + std::to_string(code) + ",\"msg\":\"" + message + "\"}");
}

}  // namespace

Response open_info(const Request& request, const QqAccounts& accounts, CredentialRegistry& credentials) {
  if (request.method != "GET") return method_not_allowed();
  if (request.query_param("appid") != kGameAppId) return refusal(-1, "appid错误");
  auto uin = request.query_param("uin");
  auto skey = request.cookie("skey");
  auto owner = skey ? accounts.owner_of(*skey) : std::nullopt;
  if (!uin || !owner || *owner != *uin) return refusal(-100, "请先登录");
  // The login test above has already returned when the skey cookie is absent, so it must stay
  // ahead of this dereference.
  if (request.query_param("g_tk") != g_tk_of(*skey)) return refusal(-3000, "g_tk校验失败");

  // Issuing comes last, so a refused request leaves the registry untouched.
  auto issued = credentials.issue(*uin);
  return Response::json("{\"ret\":0,\"msg\":\"\",\"appid\":" + std::string(kGameAppId) + ",\"openid\":\"" +
                        issued.openid + "\",\"openkey\":\"" + issued.openkey + "\"}");
}

}  // namespace sim
