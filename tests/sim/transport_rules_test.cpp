// Requests the program's HTTP client would never send are refused before any game rule is asked,
// and every refusal is recorded, readable in process and as JSON on the control path.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "raw_http_client.h"
#include "simulator.h"

namespace {

// Appended to the main URL to form the Referer. A definition file requested without that header is
// expected to get 400, so the definition cases that test something else carry it too.
constexpr const char* kLoader = "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2";
constexpr std::string_view kBody = R"({"openid":"a","openkey":"b","fbtok":"c"})";
// 0x28 is 40, the length of kBody. The chunked case writes that size as the literal text "28",
// since chunk sizes are hexadecimal, so changing the body means changing that literal as well.
static_assert(kBody.size() == 0x28, "the chunk case sends the body as one chunk of this size");

class TransportRules : public ::testing::Test {
 protected:
  std::string host() const { return base.substr(7); }
  // A complete header line with its own line end, so a case can append another header straight
  // after it.
  std::string loader() const { return "Referer: " + base + kLoader + "\r\n"; }

  std::string get(const std::string& target, const std::string& extra = "") const {
    return simtest::get_request(target, extra, host());
  }
  std::string post(const std::string& target, const std::string& extra = "") const {
    return simtest::post_request(target, std::string(kBody), extra, host());
  }
  // The client's POST with one of its lines replaced by `replacement` (empty: dropped).
  std::string post_with(const std::string& line_start, const std::string& replacement) const {
    // `line_start` must occur in the request, or the replace below throws std::out_of_range. Its
    // colon matters: "Accept:" does not match the Accept-Language line.
    std::string wire = post("/traindb/MyDataList", loader());
    auto at = wire.find(line_start);
    // The count covers the line and its CRLF: a line starting at 100 whose CRLF is at 130 loses 32
    // characters. A replacement must therefore bring its own line end, and an empty one leaves no
    // blank line that would end the headers early.
    wire.replace(at, wire.find("\r\n", at) + 2 - at, replacement);
    return wire;
  }
  // Works on its own copy and changes the first occurrence only; `from` must be present.
  static std::string replaced(std::string wire, std::string_view from, std::string_view to) {
    return wire.replace(wire.find(from), from.size(), to);
  }

  sim::Simulator simulator{sim::options_on_free_ports()};
  // Read from the running simulator, so it has to stay declared after it: members are initialised
  // in declaration order.
  const std::string base = simulator.main_url();
};

TEST_F(TransportRules, OnlyTheClientsOwnRequestsPass) {
  const std::string client_post = post("/traindb/MyDataList", loader());
  const std::string definition = get("/vos/car_defs.json?version=12.049", loader());
  // Not sent in this form; the two login cases derive from it, one moving aid to the end and the
  // other renaming u1.
  const std::string login_query =
      "u=10001&p=0123456789ABCDEF0123456789ABCDEF&verifycode=!ABC&aid=15000101&u1=http%3A%2F%2F" + host() +
      "%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3Dizone&ptredirect=1&h=1&from_ui=1&dumy=&fp=loginerroralert"
      "&action=4-4-25516";
  // Holds the full bytes to send and the HTTP status expected. The accepted requests come first,
  // so the refusal count taken at the first 400 case also shows whether one of them was refused
  // unexpectedly.
  struct Case {
    const char* what;
    std::string wire;
    int status;
  } cases[] = {
      {"the client's game request", client_post, 200},
      {"the client's definition file", definition, 200},
      {"the client's ProductsList", get("/traindb/ProductsList", loader()), 200},
      {"the client's login check", get("/check?uin=10001&appid=15000101"), 200},
      {"no Content-Type", post_with("Content-Type:", ""), 400},
      {"Content-Type application/json", post_with("Content-Type:", "Content-Type: application/json\r\n"), 400},
      {"two Content-Types",
       post_with("Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\n"),
       400},
      {"another User-Agent", post_with("User-Agent:", "User-Agent: curl/7.88\r\n"), 400},
      {"another Accept", post_with("Accept:", "Accept: */*\r\n"), 400},
      {"another Accept-Language", post_with("Accept-Language:", "Accept-Language: en\r\n"), 400},
      {"a chunked body",
       replaced(post_with("Content-Length:", "Transfer-Encoding: chunked\r\n"), kBody,
                "28\r\n" + std::string(kBody) + "\r\n0\r\n\r\n"),
       400},
      {"HTTP/1.0 without Host",
       replaced(replaced(client_post, " HTTP/1.1\r\n", " HTTP/1.0\r\n"), "Host: " + host() + "\r\n", ""), 400},
      {"a query on /traindb/", post("/traindb/MyDataList?x=1", loader()), 400},
      {"a GET with Content-Length", get("/traindb/ProductsList", loader() + "Content-Length: 0\r\n"), 400},
      {"ProductsList posted", post("/traindb/ProductsList", loader()), 400},
      {"a definition file posted", post("/vos/car_defs.json?version=12.049", loader()), 400},
      {"a definition file without the loader", get("/vos/car_defs.json?version=12.049"), 400},
      {"a definition file of another version", get("/vos/car_defs.json?version=12.050", loader()), 400},
      {"the start page posted", post("/?openid=a&openkey=b"), 400},
      {"the login check's query in another order", get("/check?appid=15000101&uin=10001"), 400},
      {"the login's query in another order",
       get("/login?" + replaced(login_query, "&aid=15000101", "") + "&aid=15000101"), 400},
      {"the login without u1", get("/login?" + replaced(login_query, "u1=", "u2=")), 400},
      {"application support without s",
       get("/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=10001&g_tk=1&appid=16641"), 400},
  };
  // One less than the entries recorded so far, leaving out the game request's. The first 400 case
  // expects 0 + 2 entries and sets this to 1, the next expects 3, and so on.
  std::size_t refused = 0;
  for (const auto& c : cases) {
    auto reply = simtest::fetch(simulator.main_server().port(), c.wire);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    if (c.status != 400) continue;
    auto entries = simulator.refusals().entries();
    // Must stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(entries.empty()) << c.what;
    EXPECT_EQ(entries.back().status, 400) << c.what;
    // Only a prefix is compared, and the header cases share one request line, so it is the count
    // below that shows the entry is new.
    EXPECT_EQ(entries.back().bytes.substr(0, 40), c.wire.substr(0, 40)) << c.what;
    EXPECT_EQ(entries.size(), refused + 2) << c.what;  // this one, and the unauthenticated game request's
    refused = entries.size() - 1;
  }

  // The record as JSON on the control path, then emptied there.
  auto json = boost::json::parse(simtest::fetch(simulator.main_server().port(), get("/__sim/refusals")).body);
  ASSERT_TRUE(json.is_array());
  // The list was fetched before this count is taken, so equality also shows that reading it over
  // HTTP added no refusal.
  EXPECT_EQ(json.as_array().size(), simulator.refusals().entries().size());
  // Entry 0 belongs to the game request, which was answered 200 yet recorded; entry 1 comes from
  // the first 400 case, the POST without Content-Type.
  const auto& first_transport = json.as_array().at(1).as_object();
  EXPECT_EQ(first_transport.at("status").as_int64(), 400);
  EXPECT_EQ(first_transport.at("reason").as_string(), "a POST needs one form Content-Type");
  // The reply is ignored; the next fetch shows the effect, and that neither control request left
  // an entry.
  simtest::fetch(simulator.main_server().port(), "DELETE /__sim/refusals HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(simtest::fetch(simulator.main_server().port(), get("/__sim/refusals")).body, "[]");
}

}  // namespace
