#pragma once

#include "core/app_config.h"
#include "login/qq_login.h"
#include "memory_keyring.h"
#include "net/http_client.h"
#include "recording_front_end.h"

#include "credentials.h"
#include "http_server.h"
#include "qq/qq_site.h"

#include <gtest/gtest.h>

#include <string>

namespace railmate::testing_support {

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
  sim::RefusalRecord refusals;
  sim::QqSite site{sim::QqSiteOptions{}, credentials, refusals};
  sim::HttpServer server{[this](const sim::Request& request) {
    return site.handle(request).value_or(sim::Response::text("", "text/plain"));
  }};
  AppConfig config = config_for(server.base_url());
  HttpClient http;
  RecordingFrontEnd front_end;
  QqLoginContext context{http, config, front_end};
};

}  // namespace railmate::testing_support
