/*
 * Builds the fixed HTML pages and the product list that need no player state beyond the arguments.
 * The start page hands the game id and token to the Flash movie through its flashvars.
 */
#include "game/game_pages.h"

#include "game/game_json.h"

namespace sim {

namespace {

// The token travels URL-encoded in the page, its "|" as %7C.
std::string url_encoded_token(const std::string& fbtok) {
  // Only the bar is replaced and other characters pass unchanged: "a|b" becomes "a%7Cb".
  std::string encoded;
  for (char c : fbtok) encoded += c == '|' ? std::string("%7C") : std::string(1, c);
  return encoded;
}

}  // namespace

std::string start_page_html(const std::string& site, int64_t fbuid, const std::string& fbtok) {
  // The movie reads these as name=value pairs joined by "&", which is why the token is encoded
  // first.
  std::string vars = "my_fbuid=" + std::to_string(fbuid) + "&access_token=" + url_encoded_token(fbtok) +
                     "&site=" + site + "&locale=zh_CN&v=12.288";
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>QQ列车小镇</title></head>\n<body>\n"
         "<div id=\"game\"><object type=\"application/x-shockwave-flash\" width=\"760\" height=\"620\">\n"
         "<param name=\"movie\" value=\"/app16641/train/Loading_0823.swf\" />\n"
         "<param name=\"flashvars\" value=\"" +
         vars +
         "\" />\n</object></div>\n"
         "</body></html>\n";
}

std::string login_again_html() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>QQ列车小镇</title></head>\n"
         "<body><p>登录已失效，请重新进入游戏。</p></body></html>\n";
}

std::string banner_html(const std::string& site) {
  return "<div class=\"banner\" data-site=\"" + site + "\">欢迎来到QQ列车小镇！中秋活动火热进行中。</div>\n";
}

std::string products_list_json() {
  namespace json = boost::json;
  json::array products{
      json::object{{"id", "1"}, {"name", "极速燃油"}, {"price", "10"}},
      json::object{{"id", "2"}, {"name", "建造图"}, {"price", "30"}},
      json::object{{"id", "3"}, {"name", "扩建车站"}, {"price", "50"}},
  };
  return game_json(json::object{{"res", 0}, {"products", std::move(products)}});
}

}  // namespace sim
