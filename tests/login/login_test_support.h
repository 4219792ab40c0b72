#pragma once

#include "core/app_config.h"
#include "core/front_end.h"
#include "login/qq_login.h"
#include "login/secret_keyring.h"
#include "net/http_client.h"

#include "credentials.h"
#include "http_server.h"
#include "qq/qq_site.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace railmate::testing_support {

// A front-end that records what the engine asked of the person.
class RecordingFrontEnd final : public FrontEnd {
 public:
  void show_message(const std::string& text) override { messages.push_back(text); }
  bool ask_yes_no(const std::string& question, bool unattended_answer) override {
    questions.push_back(question);
    return unattended_answer;
  }
  std::optional<std::string> ask_picture_code(const std::string& image_bytes) override {
    pictures.push_back(image_bytes);
    return std::nullopt;
  }
  void open_address(const std::string& url) override { opened.push_back(url); }
  void end_program(int exit_code) override { end_codes.push_back(exit_code); }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> pictures;
  std::vector<std::string> opened;
  std::vector<int> end_codes;
};

// A keyring in memory; `reachable` false behaves like a machine without a Secret Service.
class MemoryKeyring final : public SecretKeyring {
 public:
  explicit MemoryKeyring(bool reachable) : reachable_(reachable) {}
  std::optional<std::string> read(const std::string& account) override {
    ++calls;
    if (!reachable_ || !kept.count(account)) return std::nullopt;
    return kept.at(account);
  }
  bool write(const std::string& account, const std::string& password) override {
    ++calls;
    if (!reachable_) return false;
    kept[account] = password;
    return true;
  }
  std::map<std::string, std::string> kept;
  int calls = 0;

 private:
  bool reachable_;
};

// Every QQ-side host pointed at one test server.
inline AppConfig config_for(const std::string& base_url) {
  AppConfig config = AppConfig::defaults();
  for (std::string* host : {&config.qq_login, &config.qq_captcha, &config.qq_quick_login, &config.qzone_front,
                            &config.qzone_login_check, &config.qzone_user_space, &config.qzone_login_success,
                            &config.qzone_app_support, &config.friends_passport, &config.game_qzone}) {
    *host = base_url;
  }
  config.maker_version = base_url + "/maker/version";
  return config;
}

// The simulator's QQ side on a free port, with every QQ host of the configuration on it.
struct QqSiteFixture : ::testing::Test {
  sim::CredentialRegistry credentials;
  sim::QqSite site{sim::QqSiteOptions{}, credentials};
  sim::HttpServer server{[this](const sim::Request& request) {
    return site.handle(request).value_or(sim::Response::text("", "text/plain"));
  }};
  AppConfig config = config_for(server.base_url());
  HttpClient http;
  RecordingFrontEnd front_end;
  QqLoginContext context{http, config, front_end};
};

}  // namespace railmate::testing_support
