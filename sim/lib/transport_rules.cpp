/*
 * Checks that a request looks just as the program's client would send it. The path selects an
 * entry in a table of known addresses, or the start page or info centre, which have rules of their
 * own. Version, Host, body framing, common headers, method, query and Referer are then compared,
 * and the first mismatch is returned as text. Paths that match none of these are passed on
 * unjudged.
 */
#include "transport_rules.h"

#include <array>
#include <string_view>

namespace sim {

namespace {

// Header values are compared character for character, so a changed space or comma here refuses
// every request that sends the old text.
constexpr std::string_view kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::string_view kAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
constexpr std::string_view kAcceptLanguage = "zh-cn";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";
constexpr std::string_view kLoader = "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2";

enum class Referer {
  Self,        // the client's default: the address asked for
  Loader,      // the game's loader on the picture-cache server
  QzoneFront,  // the Qzone front page
  StartPage,   // the game's start page of this site (the banner)
};

// One address the program's client asks for. `query` lists the parameters in order as
// "name=value" pieces joined by "&", where a value "*" stands for any value.
struct ClientAddress {
  std::string_view path;
  // True when the path only has to begin with `path`, as for /traindb/ and whatever follows it.
  bool prefix;
  std::string_view method;
  Referer referer;
  // An empty shape fits only an empty query.
  std::string_view query;
};

// clang-format off
constexpr std::array kAddresses = {
    ClientAddress{"/check", false, "GET", Referer::Self, "uin=*&appid=15000101"},
    ClientAddress{"/getimage", false, "GET", Referer::Self, "aid=15000101&uin=*"},
    ClientAddress{"/login", false, "GET", Referer::Self,
                  "u=*&p=*&verifycode=*&aid=15000101&u1=*&ptredirect=1&h=1&from_ui=1&dumy=&fp=loginerroralert"
                  "&action=4-4-25516"},
    ClientAddress{"/check_login.php", false, "GET", Referer::QzoneFront, ""},
    ClientAddress{"/cgi-bin/appstage/userapp_getopeninfo.cgi", false, "GET", Referer::Self,
                  "uin=*&s=0.9189160228334099&g_tk=*&appid=16641"},
    ClientAddress{"/vos/car_defs.json", false, "GET", Referer::Loader, "version=12.049"},
    ClientAddress{"/vos/levels.json", false, "GET", Referer::Loader, "version=12.049"},
    ClientAddress{"/vos/industry_node_defs.json", false, "GET", Referer::Loader, "version=12.049"},
    ClientAddress{"/vos/midautumn_defs.json", false, "GET", Referer::Loader, "version=12.145"},
    ClientAddress{"/vos/cargo_defs.json", false, "GET", Referer::Loader, "version=12.109"},
    ClientAddress{"/traindb/ProductsList", false, "GET", Referer::Loader, ""},
    // the game judges its own Referer rule, so a wrong one gets the game's answer
    ClientAddress{"/traindb/", true, "POST", Referer::Loader, ""},
};
// clang-format on

bool query_fits(std::string_view query, std::string_view shape) {
  // Walks both texts one parameter at a time, so order and number must agree. For the shape
  // "uin=*&appid=15000101", "uin=5&appid=15000101" fits, but the same two parameters swapped do
  // not.
  while (true) {
    // For the last piece find gives npos, and substr then takes all that is left.
    const auto shape_end = shape.find('&'), query_end = query.find('&');
    const std::string_view piece = shape.substr(0, shape_end), sent = query.substr(0, query_end);
    if (piece.ends_with("=*")) {
      // Drops only the star and keeps "uin=", so the name must match in full while the value may
      // be anything, even empty.
      if (!sent.starts_with(piece.substr(0, piece.size() - 1))) return false;
    } else if (piece != sent) {
      return false;
    }
    // One side has run out before the other: a parameter is missing or there is one too many.
    if ((shape_end == std::string_view::npos) != (query_end == std::string_view::npos)) return false;
    if (shape_end == std::string_view::npos) return true;
    shape.remove_prefix(shape_end + 1);
    query.remove_prefix(query_end + 1);
  }
}

const ClientAddress* client_address(const Request& request) {
  const std::string path = request.path();
  // The first match wins, so /traindb/ProductsList must stand before the /traindb/ prefix in the
  // table; behind it, its GET would be judged by the POST entry.
  for (const auto& address : kAddresses)
    if (address.prefix ? path.starts_with(address.path) : path == address.path) return &address;
  return nullptr;
}

// Field names are compared without regard to case, as HTTP has it. Counting is needed because
// header() gives one value and would not show a repeated field.
int count_of(const Request& request, std::string_view name) {
  int count = 0;
  for (const auto& [field, value] : request.headers) {
    if (field.size() != name.size()) continue;
    bool same = true;
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    for (std::size_t i = 0; i < name.size(); ++i)
      same = same && std::tolower(static_cast<unsigned char>(field[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    count += same ? 1 : 0;
  }
  return count;
}

// Exactly one field of that name, with exactly this value.
bool exactly(const Request& request, std::string_view name, std::string_view value) {
  return count_of(request, name) == 1 && request.header(name) == value;
}

std::optional<std::string> client_headers_fault(const Request& request) {
  if (!exactly(request, "User-Agent", kAgent)) return "User-Agent is not the client's";
  if (!exactly(request, "Accept", kAccept)) return "Accept is not the client's";
  if (!exactly(request, "Accept-Language", kAcceptLanguage)) return "Accept-Language is not the client's";
  // A POST with an empty body takes the other branch, so there even "Content-Length: 0" is
  // refused. A GET that carries a body is refused there as well.
  if (request.method == "POST" && !request.body.empty()) {
    if (!exactly(request, "Content-Type", kFormType)) return "a POST needs one form Content-Type";
    if (count_of(request, "Content-Length") != 1) return "a POST needs one Content-Length";
  } else if (count_of(request, "Content-Type") + count_of(request, "Content-Length") > 0 || !request.body.empty()) {
    return "no Content-Type, Content-Length or body without a body to post";
  }
  return std::nullopt;
}

std::string expected_referer(const Request& request, Referer referer, const std::string& static_base) {
  // Built from the Host the client used, so the same rules work on any port.
  const std::string own_base = "http://" + request.header("Host").value_or("");
  switch (referer) {
    // By default the client names the address it is asking for, query included, as its own
    // Referer.
    case Referer::Self: return asked_url(request);
    case Referer::Loader: return static_base + std::string(kLoader);
    case Referer::QzoneFront: return own_base + "/new.html";
    case Referer::StartPage: break;
  }
  return {};
}

std::optional<std::string> game_page_fault(const Request& request) {
  if (request.method != "GET") return "the game's pages are only read";
  if (request.query_param("act")) {
    // The whole query is compared, so "act=banner&x=1" is refused although its act is right.
    if (request.query() != "act=banner") return "the banner's query is act=banner alone";
    const auto referer = request.header("Referer").value_or("");
    const std::string start = "http://" + request.header("Host").value_or("") + "/?openid=";
    // `start` ends in "openid=", which is 7 characters, so stepping back 7 leaves the query of the
    // Referer: "openid=A&openkey=B" for a start page opened with those values. The starts_with
    // test comes first, which guarantees the Referer is long enough for substr.
    if (count_of(request, "Referer") != 1 || !referer.starts_with(start) || !query_fits(referer.substr(start.size() - 7), "openid=*&openkey=*"))
      return "the banner is asked from the start page";
    return std::nullopt;
  }
  // Without an act the request is for the start page itself, whose Referer must be its own full
  // address.
  if (!query_fits(request.query(), "openid=*&openkey=*")) return "the start page's query is openid and openkey";
  if (!exactly(request, "Referer", asked_url(request))) return "Referer is not the address asked for";
  return std::nullopt;
}

}  // namespace

std::string asked_url(const Request& request) { return "http://" + request.header("Host").value_or("") + request.target; }

std::optional<std::string> transport_fault(const Request& request, const std::string& static_base) {
  const std::string path = request.path();
  // Matched by its ending because the path in front of it varies, which a table entry could not
  // express.
  const bool infocenter = path.ends_with("/infocenter");
  const ClientAddress* address = client_address(request);
  // Returning nullopt only means that no rule applies; the sites still decide what the path gets.
  if (!address && !infocenter && path != "/") return std::nullopt;

  if (request.version != "HTTP/1.1") return "not HTTP/1.1";
  // Two Host fields are turned down as well. The Referer checks further down build their addresses
  // from this value, so it has to be unambiguous.
  if (count_of(request, "Host") != 1) return "no Host";
  if (request.chunked || request.header("Transfer-Encoding")) return "a chunked body";
  if (auto fault = client_headers_fault(request)) return fault;
  if (path == "/") return game_page_fault(request);
  // The start page and the info centre must both have returned before `address` is used below,
  // since it can be null for them.
  if (infocenter) {
    if (request.method != "GET" || request.query() != "from=infocenter_toolbar") return "not the info centre as asked";
    if (!exactly(request, "Referer", asked_url(request))) return "Referer is not the address asked for";
    return std::nullopt;
  }
  if (request.method != address->method) return std::string(address->method) + " only";
  // The common headers and the method have passed by now, so this message points at the query
  // alone and quotes the expected shape.
  if (!query_fits(request.query(), address->query))
    return address->query.empty() ? "no query here" : "query is not " + std::string(address->query);
  // Only the Referer check is skipped for game calls; version, headers, method and query have been
  // checked already.
  if (path.starts_with("/traindb/") && request.method == "POST") return std::nullopt;
  if (!exactly(request, "Referer", expected_referer(request, address->referer, static_base)))
    return "Referer is not the one the client sends here";
  return std::nullopt;
}

}  // namespace sim
