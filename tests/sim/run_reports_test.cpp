// What long runs read from the simulator: the fault tally, the recorded requests, and the extra
// account a secrets sweep logs in with.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "command_line.h"
#include "raw_http_client.h"
#include "simulator.h"

namespace {

TEST(RunReports, TheTallyCountsEachFiredFaultByKind) {
  sim::Simulator simulator(sim::options_on_free_ports());
  const auto port = simulator.main_server().port();
  simulator.faults().add(*sim::make_fault_rule("/maker/version", "500", 2));
  simulator.faults().add(*sim::make_fault_rule("/maker/site", "malformed", 1));
  // Three requests meet a rule that may fire twice, so the third gets the normal page and the
  // tally must say 2: it counts firings, not requests to the path.
  for (int i = 0; i < 3; ++i) simtest::fetch(port, simtest::get_request("/maker/version"));
  simtest::fetch(port, simtest::get_request("/maker/site"));

  const auto reply = simtest::fetch(port, simtest::get_request("/__sim/faults"));
  ASSERT_EQ(reply.status, 200);
  const auto tally = boost::json::parse(reply.body).as_object();
  EXPECT_EQ(tally.at("500").as_int64(), 2);
  EXPECT_EQ(tally.at("malformed").as_int64(), 1);
  // A kind that has not fired is still listed, with 0, which is why the number of entries equals
  // the number of kinds and not the two that fired here.
  EXPECT_EQ(tally.at("never").as_int64(), 0);
  EXPECT_EQ(tally.size(), sim::kFaultKinds);
}

TEST(RunReports, TheRecordedRequestsComeWithTheirHeadersAndBodies) {
  sim::Simulator simulator(sim::options_on_free_ports());
  simulator.refusals().provoked_on_purpose();  // a request of no session, refused as it should be
  const auto port = simulator.main_server().port();
  simtest::fetch(port, simtest::post_request("/traindb/MyDataList", R"({"openkey":"K1"})"));

  const auto reply = simtest::fetch(port, simtest::get_request("/__sim/requests"));
  ASSERT_EQ(reply.status, 200);
  const auto requests = boost::json::parse(reply.body).as_array();
  // Only a lower bound, because the request for the list goes to the same server and the test
  // leaves open whether it is listed too. The POST was sent first, so it is entry 0 either way.
  ASSERT_GE(requests.size(), 1u);
  const auto& first = requests[0].as_object();
  EXPECT_EQ(first.at("method").as_string(), "POST");
  EXPECT_EQ(first.at("target").as_string(), "/traindb/MyDataList");
  EXPECT_EQ(first.at("body").as_string(), R"({"openkey":"K1"})");
  EXPECT_FALSE(first.at("headers").as_array().empty());
}

TEST(RunReports, AnExtraAccountComesFromTheCommandLine) {
  const auto options = sim::parse_command_line({"--account", "10003:Pa:ss"});
  ASSERT_TRUE(options);
  // The new account is appended, so it is the last one. Only the first colon separates:
  // "10003:Pa:ss" gives 10003 and the password "Pa:ss". A value with no colon, or with nothing
  // before it, throws BadOption.
  const auto& added = options->qq.accounts.back();
  EXPECT_EQ(added.qq, "10003");
  EXPECT_EQ(added.password, "Pa:ss");
  EXPECT_FALSE(added.needs_picture);
  for (const char* bad : {"10003", ":pw"}) EXPECT_THROW(sim::parse_command_line({"--account", bad}), sim::BadOption);
}

}  // namespace
