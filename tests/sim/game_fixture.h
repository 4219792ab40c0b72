#pragma once

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "credentials.h"
#include "game/game_clock.h"
#include "game/game_server.h"
#include "game/request_signal.h"

namespace simtest {

inline const sim::GameSecrets kSecrets{"Rm7kQ2vX9pL", "k8Lm3Np0Q"};

// One game site and a player who opened a session on it the way the client does: credentials,
// start page, then the player data.
class GameFixture : public ::testing::Test {
 protected:
  void start(sim::WorldOptions options = {}) {
    options_ = options;
    server_ = std::make_unique<sim::GameServer>("qzone", options, credentials_, kSecrets);
    open_session();
  }

  void open_session(const std::string& qq = "10001") {
    auto issued = credentials_.issue(qq);
    openid_ = issued.openid;
    openkey_ = issued.openkey;
    std::string page = get("/?openid=" + openid_ + "&openkey=" + openkey_);
    fbuid_ = between(page, "my_fbuid=", "&");
    fbtok_ = between(page, "access_token=", "&");
    for (auto at = fbtok_.find("%7C"); at != std::string::npos; at = fbtok_.find("%7C")) fbtok_.replace(at, 3, "|");
    reload();
  }

  // Reads the player data again, as the client's load does.
  void reload() {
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
    return r;
  }

  std::string get(const std::string& target) {
    auto response = server_->handle(request("GET", target), std::nullopt);
    return response ? response->body : std::string();
  }

  std::string post(const std::string& name, const std::string& body, std::optional<sim::FaultKind> fault = {}) {
    auto response = server_->handle(request("POST", "/traindb/" + name, body), fault);
    return response ? response->body : std::string();
  }

  // The members that identify the player, for the tail of a body.
  std::string who() const {
    return "\"tok\":\"" + tok_ + "\",\"openkey\":\"" + openkey_ + "\",\"fbtok\":\"" + fbtok_ + "\",\"openid\":\"" +
           openid_ + "\"";
  }

  std::string platform_update(const std::string& pl, int64_t sec) {
    return post("PlatformUpdate", "{\"pl\":" + pl + ",\"signal\":\"" +
                                      sim::request_signal(pl, kSecrets.signal_salt, kSecrets.signal_marker, sec) +
                                      "\"," + who() + "}");
  }

  static boost::json::value parse(const std::string& text) {
    boost::system::error_code error;
    auto value = boost::json::parse(text, error);
    EXPECT_FALSE(error) << text.substr(0, 300);
    return value;
  }

  static std::string between(const std::string& text, const std::string& before, const std::string& after) {
    auto start = text.find(before);
    if (start == std::string::npos) return {};
    start += before.size();
    return text.substr(start, text.find(after, start) - start);
  }

  static int64_t number(const boost::json::value& value) {
    if (value.is_string()) return std::stoll(std::string(value.as_string()));
    return value.to_number<int64_t>();
  }

  sim::CredentialRegistry credentials_;
  sim::WorldOptions options_;
  std::unique_ptr<sim::GameServer> server_;
  std::string openid_, openkey_, fbuid_, fbtok_, tok_;
  int64_t sec_ = 0;
  boost::json::value data_;
};

}  // namespace simtest
