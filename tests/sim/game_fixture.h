/*
 * Gives the game tests a GameServer that is called directly, without sockets, and a player with an
 * open session on it. start() builds the server and opens the session; open_session() collects the
 * credentials, ids and token that the request helpers then put into their bodies. start() has to
 * come first, as server_ is null until then. data_, tok_ and sec_ are a snapshot, renewed only by
 * reload(), which open_session() also calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "credentials.h"
#include "game/game_clock.h"
#include "game/game_server.h"
#include "game/request_signal.h"

namespace simtest {

// Given to the server and used again by signal(); both sides need the same values for a signature
// to match.
inline const sim::GameSecrets kSecrets{"Rm7kQ2vX9pL", "k8Lm3Np0Q"};
inline const std::string kStaticBase = "http://static.test";
// The Referer of every game request: the game's loader on the picture-cache server.
inline std::string loader_referer(const std::string& static_base = kStaticBase) {
  return static_base + "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2";
}

// One game site and a player who opened a session on it the way the client does: credentials,
// start page, then the player data.
class GameFixture : public ::testing::Test {
 protected:
  // The static base is set before the session opens, so the start page is already served with it
  // in place.
  void start(sim::WorldOptions options = {}) {
    options_ = options;
    server_ = std::make_unique<sim::GameServer>("qzone", options, credentials_, kSecrets, refusals_);
    server_->set_static_base(kStaticBase);
    open_session();
  }

  // The order matters: the page needs the issued keys, and the later requests need the id and
  // token read from the page. It can be called again, which issues new keys and overwrites the
  // session members.
  void open_session(const std::string& qq = "10001") {
    auto issued = credentials_.issue(qq);
    openid_ = issued.openid;
    openkey_ = issued.openkey;
    std::string page = get("/?openid=" + openid_ + "&openkey=" + openkey_);
    fbuid_ = between(page, "my_fbuid=", "&");
    fbtok_ = between(page, "access_token=", "&");
    // The page has the token URL-encoded; the JSON bodies need its bars decoded.
    for (auto at = fbtok_.find("%7C"); at != std::string::npos; at = fbtok_.find("%7C")) fbtok_.replace(at, 3, "|");
    announce();
    post("ProfilesList", "{\"ids\":[\"" + fbuid_ + "\"],\"fbtok\":\"" + fbtok_ + "\"}");
    reload();
  }

  // The banner, asked from the start page as the client does after it.
  std::string announce() {
    // request() adds a Referer only for /traindb/ targets, so this one sets its own, holding the
    // keys of the start page.
    sim::Request banner = request("GET", "/?act=banner");
    banner.headers.emplace_back("Referer", "http://game.test/?openid=" + openid_ + "&openkey=" + openkey_);
    auto response = server_->handle(banner, std::nullopt);
    return response ? response->body : std::string();
  }

  // Reads the player data again, as the client's load does.
  void reload() {
    // If the load is refused and the reply lacks a member read below, at() throws and the test
    // ends there.
    data_ = parse(post("MyDataList", "{\"openid\":\"" + openid_ + "\",\"openkey\":\"" + openkey_ + "\",\"fbtok\":\"" +
                                         fbtok_ + "\"}"));
    tok_ = std::string(data_.at("cr").at("tok").as_string());
    sec_ = data_.at("sec").as_int64();
  }

  sim::Request request(std::string method, std::string target, std::string body = {}) {
    sim::Request r;
    r.method = std::move(method);
    r.target = std::move(target);
    r.version = "HTTP/1.1";
    r.body = std::move(body);
    if (r.target.starts_with("/traindb/")) r.headers.emplace_back("Referer", loader_referer());
    return r;
  }

  std::string get(const std::string& target) {
    auto response = server_->handle(request("GET", target), std::nullopt);
    return response ? response->body : std::string();
  }

  // Returns an empty string also when the server gives no response at all, so the two cases look
  // alike to the caller.
  std::string post(const std::string& name, const std::string& body, std::optional<sim::FaultKind> fault = {}) {
    auto response = server_->handle(request("POST", "/traindb/" + name, body), fault);
    return response ? response->body : std::string();
  }

  // Members that identify the player ("openid", "openkey", "fbtok", "tok"), in the order given,
  // joined by commas.
  std::string who(std::initializer_list<std::string_view> names) const {
    std::string text;
    for (auto name : names) {
      // Any name but the first three gets the value of tok_, so pass only the four names listed
      // above.
      const std::string& value = name == "openid"    ? openid_
                                 : name == "openkey" ? openkey_
                                 : name == "fbtok"   ? fbtok_
                                                     : tok_;
      // Yields members without braces, such as "tok":"x","openid":"y", and does not escape the
      // values.
      text += (text.empty() ? "\"" : ",\"") + std::string(name) + "\":\"" + value + "\"";
    }
    return text;
  }

  // Signs the payload's exact text, so the body must carry the same string, spacing included.
  std::string signal(const std::string& payload, int64_t sec) const {
    return sim::request_signal(payload, kSecrets.signal_salt, kSecrets.signal_marker, sec);
  }

  // Leaves sec_ as it is; a test that sends several updates keeps track of the number itself.
  std::string platform_update(const std::string& pl, int64_t sec) {
    return post("PlatformUpdate", "{\"pl\":" + pl + ",\"signal\":\"" + signal(pl, sec) + "\"," +
                                      who({"tok", "openkey", "fbtok", "openid"}) + "}");
  }

  // Broken JSON records a failure without stopping the test and returns null, on which a following
  // at() throws.
  static boost::json::value parse(const std::string& text) {
    boost::system::error_code error;
    auto value = boost::json::parse(text, error);
    EXPECT_FALSE(error) << text.substr(0, 300);
    return value;
  }

  // An empty result means that `before` was not found. Without an `after`, the text runs to its
  // end: in a=1&b=2, the value after b= is 2.
  static std::string between(const std::string& text, const std::string& before, const std::string& after) {
    auto start = text.find(before);
    if (start == std::string::npos) return {};
    start += before.size();
    return text.substr(start, text.find(after, start) - start);
  }

  // The game writes some numbers as strings and others as plain numbers; this reads both.
  static int64_t number(const boost::json::value& value) {
    if (value.is_string()) return std::stoll(std::string(value.as_string()));
    return value.to_number<int64_t>();
  }

  // Declared ahead of server_ and therefore destroyed after it, so the server never outlives the
  // two objects start() passes to it.
  sim::CredentialRegistry credentials_;
  sim::RefusalRecord refusals_;
  sim::WorldOptions options_;
  std::unique_ptr<sim::GameServer> server_;
  std::string openid_, openkey_, fbuid_, fbtok_, tok_;
  int64_t sec_ = 0;
  boost::json::value data_;
};

}  // namespace simtest
