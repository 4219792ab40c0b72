#include "credentials.h"

#include <QByteArray>

#include "core/app_config.h"
#include "core/text.h"
#include "session.h"

namespace railmate {

namespace {

// Values from outside go into URLs percent-encoded, so none can add or cut query parameters;
// the usual values (digits, letters) are sent unchanged.
std::string query_value(std::string_view value) {
  return QByteArray::fromRawData(value.data(), static_cast<qsizetype>(value.size())).toPercentEncoding().toStdString();
}

}  // namespace

std::string open_info_url(const Session& session, const AppConfig& config) {
  return config.qzone_app_support + "/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=" + query_value(session.qq) +
         "&s=0.9189160228334099&g_tk=" + query_value(session.g_tk) + "&appid=16641";
}

std::string start_page_url(const Session& session) {
  return session.game_base_url + "/?openid=" + query_value(session.openid) + "&openkey=" + query_value(session.openkey);
}

OpenInfo read_open_info(std::string_view reply) {
  return {text_between(reply, "\"openid\":\"", "\""), text_between(reply, "\"openkey\":\"", "\"")};
}

std::string start_page_fbuid(std::string_view page) { return text_between(page, "my_fbuid=", "&"); }

std::string start_page_fbtok(std::string_view page) {
  std::string token = text_between(page, "access_token=", "&");
  for (std::size_t at = token.find("%7C"); at != std::string::npos; at = token.find("%7C", at + 1)) {
    token.replace(at, 3, "|");
  }
  return token;
}

}  // namespace railmate
