/*
 * Drives the simulated QQ login over HTTP as a browser page would, and checks its code, digest,
 * picture and cookie rules. An attempt runs in a fixed order: /check or /getimage issues a code
 * for the account, the client hashes the password with that code, and /login takes both and sets
 * the uin and skey cookies. The fixture gives each test its own simulator and a cookie jar, which
 * carries the login into later requests.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <cctype>
#include <regex>

#include "qq/qq_crypto.h"
#include "raw_http_client.h"
#include "simulator.h"

namespace {

using simtest::CookieJar;
using simtest::RawReply;

// The digest as a login page computes it, written out here so a slip on the server side cannot
// hide behind the same code.
std::string md5_of(const std::string& bytes, bool hex) {
  unsigned char digest[16];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  if (!hex) return std::string(reinterpret_cast<char*>(digest), 16);
  std::string text;
  // High half first: byte 0x3A becomes 3A. Upper case matters, because this text is hashed again
  // and the server refuses a digest in lower case.
  for (unsigned char byte : digest) text += "0123456789ABCDEF"[byte >> 4], text += "0123456789ABCDEF"[byte & 15];
  return text;
}

// Hashes the password three times, passing raw bytes between the rounds and taking the third as 32
// hex digits, then hashes those digits followed by the code in upper case. The case of the code
// passed in therefore does not change the digest.
std::string client_digest(const std::string& ascii_password, std::string code) {
  std::string first = md5_of(md5_of(md5_of(ascii_password, false), false), true);
  for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return md5_of(first + code, true);
}

// How the program reads the login's failure message: after the last "','", up to five
// characters before the end.
std::string failure_message(const std::string& reply) {
  auto separator = reply.rfind("','");
  // With the separator at 10 and 25 characters in all, the message is the 25 - 5 - 10 - 3 = 7
  // characters from 13. Anything shorter than separator + 8 returns early, since the unsigned
  // subtraction below would wrap.
  if (separator == std::string::npos || reply.size() < separator + 3 + 5) return "";
  return reply.substr(separator + 3, reply.size() - 5 - separator - 3);
}

// The second single-quoted field.
std::string second_field(const std::string& reply) {
  auto start = reply.find("','");
  if (start == std::string::npos) return "";
  return reply.substr(start + 3, reply.find('\'', start + 3) - start - 3);
}

class QqLogin : public ::testing::Test {
 protected:
  // Static, because it runs while the fixture's members are still being initialised.
  static sim::SimulatorOptions options() {
    sim::SimulatorOptions options = sim::options_on_free_ports();
    options.qq.accounts.push_back({.qq = "10003", .password = "pass3", .needs_picture = false, .quick_login = false});
    return options;
  }

  // Sends the jar's cookies and stores those of the reply, so a login carries over to later calls.
  // A request that should leave the jar alone goes through fetch() directly.
  RawReply get(const std::string& target, const std::string& extra = "") {
    auto reply = simtest::fetch(port(), simtest::get_request(target, extra + jar.header_line(), host()));
    jar.take(reply);
    return reply;
  }

  RawReply login(const std::string& qq, const std::string& digest, const std::string& code) {
    return get("/login?u=" + qq + "&p=" + digest + "&verifycode=" + code +
               "&aid=15000101&u1=http%3A%2F%2F127.0.0.1%3A" + std::to_string(port()) +
               "%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3Dizone"
               "&ptredirect=1&h=1&from_ui=1&dumy=&fp=loginerroralert&action=4-4-25516");
  }

  std::string server_code(const std::string& qq) {
    return second_field(get("/check?uin=" + qq + "&appid=15000101").body);
  }

  uint16_t port() { return simulator.main_server().port(); }
  std::string host() { return "127.0.0.1:" + std::to_string(port()); }

  sim::Simulator simulator{options()};
  CookieJar jar;
};

TEST_F(QqLogin, TheCheckSuppliesACodeOrAsksForAPicture) {
  // Tests here that draw a 400, a 403 or a malformed-digest refusal make this call; those with
  // nothing worse than a wrong password or code do without it.
  simulator.refusals().provoked_on_purpose();  // a check for no number and one for another application
  EXPECT_TRUE(std::regex_match(server_code("10001"), std::regex("![A-Z]{3}")));
  EXPECT_EQ(server_code("10002"), "");  // an account that must read a picture
  EXPECT_EQ(server_code("99999"), "");  // an unknown account too
  EXPECT_EQ(get("/check?uin=10001&appid=1").status, 400);
  EXPECT_EQ(get("/check?uin=abc&appid=15000101").status, 400);
}

TEST_F(QqLogin, LoginChecksDigestAndCode) {
  simulator.refusals().provoked_on_purpose();  // the malformed digest
  const std::string kWrongPassword = "您输入的帐号或密码不正确，请重新输入。";
  const std::string kWrongCode = "您输入的验证码不正确，请重新输入。";
  struct Case {
    const char* name;
    std::string qq, password;
    bool lower_case_code, wrong_code, malformed_digest;
    std::string expected_message;  // empty: success
  };
  const Case cases[] = {
      {"right digest", "10001", "railmate", false, false, false, ""},
      {"the server's own code sent back in lower case", "10001", "railmate", true, false, false, kWrongCode},
      {"other account", "10003", "pass3", false, false, false, ""},
      {"wrong password", "10001", "railmat", false, false, false, kWrongPassword},
      {"password of another account", "10003", "railmate", false, false, false, kWrongPassword},
      {"wrong code", "10001", "railmate", false, true, false, kWrongCode},
      {"digest not 32 upper hex", "10001", "railmate", false, false, true, "提交参数错误，请检查。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A skey left from an earlier successful case would make the no-skey check of a refused case
    // fail.
    jar = CookieJar();
    std::string code = server_code(c.qq);
    std::string typed = c.wrong_code ? "!ZZZ" : code;
    if (c.lower_case_code)
      for (auto& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The digest is built from the issued code even when something else is typed, so in the
    // wrong-code cases the typed code is the one thing that is wrong.
    std::string digest = client_digest(c.password, code);
    if (c.malformed_digest)
      for (auto& ch : digest) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    auto reply = login(c.qq, digest, typed);
    // A refused login has status 200 too; the outcome is told by the body.
    ASSERT_EQ(reply.status, 200);
    if (c.expected_message.empty()) {
      EXPECT_NE(reply.body.find("登录成功"), std::string::npos) << reply.body;
      // The uin cookie is an o and the number padded to ten digits: 10001 gets five zeros and
      // becomes o0000010001. The subtraction needs a number of at most ten digits.
      std::string padded = std::string(10 - c.qq.size(), '0') + c.qq;
      EXPECT_EQ(jar.get("uin"), "o" + padded);
      ASSERT_TRUE(jar.get("skey"));
      EXPECT_EQ(simulator.qq_accounts().owner_of(*jar.get("skey")), c.qq);
    } else {
      EXPECT_EQ(failure_message(reply.body), c.expected_message) << reply.body;
      EXPECT_FALSE(jar.get("skey"));
    }
  }
}

TEST_F(QqLogin, ACodeServesOneAttemptOnly) {
  std::string code = server_code("10001");
  EXPECT_NE(failure_message(login("10001", client_digest("wrong", code), code).body), "");
  // The right password with the spent code is refused as well: each try needs a fresh check.
  auto second = login("10001", client_digest("railmate", code), code);
  // The message blames the code and not the password: the failed first try has used the code up.
  EXPECT_EQ(failure_message(second.body), "您输入的验证码不正确，请重新输入。");
  EXPECT_FALSE(jar.get("skey"));
}

TEST_F(QqLogin, PictureAccountLogsInWithTheCodeOfItsPicture) {
  ASSERT_EQ(server_code("10002"), "");
  EXPECT_EQ(failure_message(login("10002", client_digest("railmate", ""), "").body),
            "您输入的验证码不正确，请重新输入。");

  auto picture = get("/getimage?aid=15000101&uin=10002");
  EXPECT_EQ(picture.header("Content-Type"), "image/png");
  // The test does not read the letters off the picture but takes the code from the simulator. The
  // picture must be fetched first, as that request issues the code.
  auto code = simulator.qq_accounts().issued_code("10002");
  ASSERT_TRUE(code);
  EXPECT_TRUE(std::regex_match(*code, std::regex("[A-Z]{4}")));
  auto reply = login("10002", client_digest("railmate", *code), *code);
  EXPECT_NE(reply.body.find("登录成功"), std::string::npos) << reply.body;
}

// Reads the PNG back: chunk CRCs, size, and ink in each of the four letter cells.
TEST_F(QqLogin, PictureIsARealPngWithFourLetters) {
  auto png = get("/getimage?aid=15000101&uin=10002").body;
  ASSERT_GT(png.size(), 8u);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // PNG numbers are big-endian: 00 00 01 2C gives 300. The cast to uint8_t comes first, because a
  // negative char would spread its sign over the higher bytes.
  auto u32 = [&](std::size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  uint32_t width = 0, height = 0;
  std::string packed, last_type;
  // A chunk is length, type, data and CRC, which makes 12 bytes besides the data, so even the
  // empty IEND chunk needs that much room.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    uint32_t length = u32(at);
    std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
    // The CRC covers type and data but not the length, hence the start at + 4 and the count length
    // + 4.
    EXPECT_EQ(u32(at + 8 + length), crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4)) << type;
    if (type == "IHDR") width = u32(at + 8), height = u32(at + 12);
    // The compressed stream may be split over several IDAT chunks, so the parts are joined before
    // unpacking.
    if (type == "IDAT") packed += data;
    last_type = type;
    at += 12 + length;
  }
  EXPECT_EQ(last_type, "IEND");
  ASSERT_GT(width, 0u);
  // One byte per pixel plus a filter byte at the head of each row: 100 by 40 pixels need 101 * 40
  // = 4040 bytes.
  std::string raw((width + 1) * height, '\0');
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size, reinterpret_cast<const Bytef*>(packed.data()),
                       packed.size()),
            Z_OK);
  ASSERT_EQ(raw_size, raw.size());

  // Letters are drawn in solid ink; the noise never is that dark.
  std::vector<int> ink_by_quarter(4, 0);
  // The + 1 in the index skips the row's filter byte. x * 4 / width picks the cell: at width 130,
  // x 32 gives 0 and x 33 gives 1.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      if (uint8_t(raw[y * (width + 1) + 1 + x]) < 0x40) ++ink_by_quarter[std::min<uint32_t>(3, x * 4 / width)];
  for (int quarter = 0; quarter < 4; ++quarter) EXPECT_GT(ink_by_quarter[quarter], 50) << "letter " << quarter;
}

TEST(QqCrypto, DigestAndGtkMatchValuesComputedElsewhere) {
  struct Digest {
    std::string password, code, expected;
  };
  // The first two rows share one result because the digest ignores the case of the code, although
  // /login itself refuses a code typed in lower case.
  const Digest digests[] = {
      {"railmate", "!YWN", "F46D9C9C2E4CC7598D55EA37653DAE66"},
      {"railmate", "!ywn", "F46D9C9C2E4CC7598D55EA37653DAE66"},
      {"railmate", "abcd", "8CCB872B469D828DAAF59BE0C6A201E4"},
      {"密\x01", "!QRS", "F68AB0BE131506B0F69673CC577EF950"},  // U+5BC6 counts as its low byte C6
      {"", "!AAA", "B287F56C2013E66E91E47D1ECFC89E78"},
  };
  for (const auto& d : digests) EXPECT_EQ(sim::login_digest(d.password, d.code), d.expected) << d.password << d.code;

  struct Gtk {
    std::string skey, expected;
  };
  const Gtk values[] = {{"@", "177637"},  // 5381 × 33 + '@'
                        {"@lhbx9EZMk", "1802858691"},
                        {"@AbCdEfGhIjKlMnOpQrStUvWxYz0123456789", "1709757777"}};  // wraps many times
  for (const auto& g : values) EXPECT_EQ(sim::g_tk_of(g.skey), g.expected) << g.skey;
}

TEST_F(QqLogin, FastLoginCheckNamesTheLoggedInAccount) {
  const std::string referer = "Referer: http://" + host() + "/new.html\r\n";
  const std::string prefix = simulator.main_url() + "/";
  // Takes the text between the server's address and the next double quote, so a link ending in
  // /10001 yields 10001. Without such a link the result is empty, which stands for nobody logged
  // in.
  auto logged_in_qq = [&] {
    auto body = get("/check_login.php", referer).body;
    auto at = body.find(prefix);
    return at == std::string::npos ? std::string()
                                   : body.substr(at + prefix.size(), body.find('"', at) - at - prefix.size());
  };
  EXPECT_EQ(logged_in_qq(), "");
  EXPECT_EQ(get("/check_login.php").status, 400);  // not asked from the Qzone front page
  simulator.refusals().provoked_on_purpose();

  std::string code = server_code("10001");
  login("10001", client_digest("railmate", code), code);
  EXPECT_EQ(logged_in_qq(), "10001");
  EXPECT_EQ(get("/10001/infocenter?from=infocenter_toolbar").status, 200);
  EXPECT_EQ(get("/10003/infocenter?from=infocenter_toolbar").status, 403);

  jar.set("uin", "o0000010003");  // a skey is only good with its own uin
  EXPECT_EQ(logged_in_qq(), "");
}

TEST_F(QqLogin, QuickLoginPageLogsTheDemoAccountInAndTheFriendsPassportLogsOut) {
  const std::string page_query = "/cgi-bin/qlogin?domain=x&lang=2052&qtarget=1&jumpname=jump&ptcss=0&param=u1%3D" +
                                 std::string("http%3A%2F%2F127.0.0.1%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3Dizone") +
                                 "&css=%231279263283687";
  auto page = get(page_query);
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("name=\"uin\" value=\"10001\""), std::string::npos);
  EXPECT_EQ(page.body.find("value=\"10002\""), std::string::npos);  // not a quick-login account
  EXPECT_EQ(get("/cgi-bin/qlogin").status, 400);
  simulator.refusals().provoked_on_purpose();

  // Goes around the jar, so the reply's own headers show that a refusal sets no cookie.
  auto refused = simtest::fetch(port(), simtest::post_request("/cgi-bin/qlogin_jump", "uin=10002&u1=%2F", "", host()));
  EXPECT_EQ(refused.status, 403);
  EXPECT_TRUE(refused.headers("Set-Cookie").empty());

  auto jump = simtest::fetch(
      port(),
      simtest::post_request("/cgi-bin/qlogin_jump", "uin=10001&u1=http%3A%2F%2Felsewhere.example%2F", "", host()));
  jar.take(jump);
  EXPECT_EQ(jump.status, 302);
  // A foreign address is not followed: the login lands on this server's own success page.
  EXPECT_EQ(jump.header("Location"), simulator.main_url() + "/qzone/v5/loginsucc.html?para=izone");
  ASSERT_TRUE(jar.get("skey"));
  EXPECT_EQ(jar.get("uin"), "o0000010001");
  EXPECT_EQ(simulator.qq_accounts().owner_of(*jar.get("skey")), "10001");

  // Copied before the logout clears the cookie, to check that the server has forgotten the key as
  // well.
  std::string skey = *jar.get("skey");
  get("/passport?action=logout&end&uin=");
  EXPECT_FALSE(jar.get("skey"));
  EXPECT_FALSE(simulator.qq_accounts().owner_of(skey));
}

}  // namespace
