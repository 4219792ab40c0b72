/*
 * Posts game requests together with a fault and checks how each one shapes the reply, then repeats
 * them without a fault. The fault is handed directly to the server's handle(), so no rule or
 * probability decides whether it strikes. The second test checks that some faults stand in for the
 * request and leave the player's state alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game_fixture.h"

namespace simtest {
namespace {

using sim::FaultKind;

class GameFaults : public GameFixture {
 protected:
  void SetUp() override {
    sim::WorldOptions options;
    // 1,048,576 bytes, the size that the oversized reply has to exceed below.
    options.oversized_bytes = 1 << 20;
    start(options);
  }

  std::string load_body() const {
    return "{\"openid\":\"" + openid_ + "\",\"openkey\":\"" + openkey_ + "\",\"fbtok\":\"" + fbtok_ + "\"}";
  }

  // Used where broken JSON is a legitimate outcome. The fixture's parse() would record a test
  // failure for it.
  static bool parses(const std::string& text) {
    boost::system::error_code error;
    boost::json::parse(text, error);
    return !error;
  }
};

TEST_F(GameFaults, EachGameFaultShapesTheReply) {
  std::string profiles = "{\"ids\":[\"" + fbuid_ + "\"],\"fbtok\":\"" + fbtok_ + "\"}";
  struct Case {
    FaultKind kind;
    std::string request, body;
    // Judges the whole reply text, since several faults cannot be told by a res value and one is
    // not even valid JSON.
    std::function<bool(const std::string&)> holds;
  } cases[] = {
      {FaultKind::ErrorRes, "MyDataList", load_body(),
       [](const std::string& r) { return r.starts_with("{\"res\":") && !r.starts_with("{\"res\":0"); }},
      {FaultKind::Expired, "MyDataList", load_body(),
       [](const std::string& r) { return r.find("\"您长期没有操作或者帐号在别处登陆。") != std::string::npos; }},
      {FaultKind::TooManyConnections, "ProfilesList", profiles,
       [](const std::string& r) {
         // The error text must also come without a normal answer beside it.
         return r.find("SQLSTATE[HY000] [1040] Too many connections") != std::string::npos &&
                r.find("{\"res\":0,") == std::string::npos;
       }},
      {FaultKind::BlockedAccount, "MyDataList", load_body(),
       [](const std::string& r) { return parse(r).at("cr").at("mr").at("pl").at(0).as_string().starts_with("0|"); }},
      {FaultKind::MalformedJson, "MyDataList", load_body(), [](const std::string& r) { return !parses(r); }},
      {FaultKind::OversizedJson, "MyDataList", load_body(),
       [](const std::string& r) { return r.size() > (1u << 20) && r.starts_with("{\"res\":0,") && parses(r); }},
  };
  for (const auto& c : cases) {
    std::string reply = post(c.request, c.body, c.kind);
    EXPECT_TRUE(c.holds(reply)) << static_cast<int>(c.kind) << ": " << reply.substr(0, 200);
  }
  // Without a fault the same requests are answered normally.
  EXPECT_TRUE(post("ProfilesList", profiles).starts_with("{\"res\":0,"));
  // The session outlives the faults: even after Expired, the same credentials and token still load
  // the data.
  EXPECT_TRUE(post("MyDataList", load_body()).starts_with("{\"res\":0,"));
}

TEST_F(GameFaults, ReplacingFaultsDoNotCarryOutTheRequest) {
  const std::string pl = "[\"85|0\"]";
  for (auto kind : {FaultKind::ErrorRes, FaultKind::Expired}) {
    // Each round signs with the same sec_, which is not read again in between. Had either request
    // been carried out, the final update with that number would no longer be in step.
    post("PlatformUpdate",
         "{\"pl\":" + pl + ",\"signal\":\"" + signal(pl, sec_) + "\"," + who({"tok", "openkey", "fbtok", "openid"}) +
             "}",
         kind);
  }
  EXPECT_EQ(platform_update(pl, sec_), "{\"res\":0}") << "the sequence did not move";
}

}  // namespace
}  // namespace simtest
