// Pure login computations: MD5 digests, g_tk, the refusal message.
#include "login/g_tk.h"
#include "login/password_digest.h"
#include "login/qq_login.h"

#include <gtest/gtest.h>

namespace railmate {
namespace {

// Compares the login computations with fixed results: MD5 in upper-case hexadecimal, the password
// digest, the g_tk number taken from cookie text, the message in a refused login's reply, and the
// test for a valid account number. Each function gets its whole input as arguments and is judged
// by its return value, so the tests need no server, no fixture and no particular order.
TEST(Md5UpperHex, MatchesReferenceVectors) {
  EXPECT_EQ(md5_upper_hex(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(md5_upper_hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(md5_upper_hex("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
}

struct DigestCase {
  const char* password;
  const char* code;
  const char* digest;  // computed outside this code base
};

class PasswordDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(PasswordDigest, HashesThreeTimesThenWithUpperCasedCode) {
  EXPECT_EQ(password_digest(GetParam().password, GetParam().code), GetParam().digest);
}

// The first two rows differ only in the case of the code and share a digest. An empty password is
// hashed like any other. Of each character beyond ASCII one byte counts: ö (U+00F6) gives F6
// rather than its two UTF-8 bytes, and 密码 (U+5BC6, U+7801) gives C6 01.
INSTANTIATE_TEST_SUITE_P(Known, PasswordDigest,
                         ::testing::Values(DigestCase{"railmate", "!abc", "3CBB4D60B4942104922B728B2D42540C"},
                                           DigestCase{"railmate", "!ABC", "3CBB4D60B4942104922B728B2D42540C"},
                                           DigestCase{"", "ABCD", "D8F6C339DCDC028A3052927637DF4B3E"},
                                           // characters beyond ASCII count with their low 8 bits
                                           DigestCase{"p@ss wörd", "xYz9", "600A9328710F7BA16E590D6F42FD5A5C"},
                                           DigestCase{"密码", "!QQQ", "439E69FFBE4074293DA6D9AB7840EFF5"}));

struct GtkCase {
  const char* name;
  const char* cookie_text;
  const char* g_tk;
};

class GtkFrom : public ::testing::TestWithParam<GtkCase> {};

TEST_P(GtkFrom, HashesTheFirstSkey) { EXPECT_EQ(g_tk_from(GetParam().cookie_text), GetParam().g_tk); }

// In set_twice_uses_first the second skey alone would give 98071900, as the cookie_string rows
// show, so the expected 1358553458 can only come from the first. no_skey holds "skey=" inside
// p_skey, which must not match. An empty value gives an empty text, not the start value 5381.
INSTANTIATE_TEST_SUITE_P(
    Texts, GtkFrom,
    ::testing::Values(
        GtkCase{"header_block",
                "HTTP/1.1 200 OK\r\nSet-Cookie: uin=o0000010001; PATH=/\r\nSet-Cookie: skey=@AbCdEfGhI; PATH=/; "
                "DOMAIN=qq.com;\r\nContent-Length: 3\r\n\r\n",
                "1358553458"},
        GtkCase{"set_twice_uses_first",
                "Set-Cookie: skey=@AbCdEfGhI; PATH=/\r\nSet-Cookie: skey=@x9Kq1Lm0P; PATH=/\r\n", "1358553458"},
        GtkCase{"cookie_string_first", "skey=@x9Kq1Lm0P; uin=o0000010001", "98071900"},
        GtkCase{"cookie_string_last", "uin=o0000010001; skey=@x9Kq1Lm0P", "98071900"},
        // one character: 5381 × 33 plus its code
        GtkCase{"one_character", "skey=a", "177670"}, GtkCase{"one_capital", "skey=Z", "177663"},
        // the 32-bit hash is 4230946953, above 2^31: only the 31-bit mask gives this value (worked
        // out apart from this code, in Python: h = (h + (h << 5) + ord(c)) & 0xFFFFFFFF from 5381)
        GtkCase{"hash_with_bit_31", "skey=@abcdefgh", "2083463305"},
        GtkCase{"no_skey", "uin=o0000010001; p_skey=abc", ""}, GtkCase{"empty_skey", "skey=; uin=o1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  const char* reply;
  const char* message;
};

class LoginFailureMessage : public ::testing::TestWithParam<FailureCase> {};

// The message is what lies between the last "','" and the closing "');". Text without that
// separator gives an empty message.
TEST_P(LoginFailureMessage, TakesTheLastFieldWithoutItsClosing) {
  EXPECT_EQ(login_failure_message(GetParam().reply), GetParam().message);
}

// In too_short_after_separator only the three characters of "');" follow the separator, while the
// full replies end in five, counting the line break. Cutting off the ending must not wrap around
// on the shorter text.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginFailureMessage,
    ::testing::Values(FailureCase{"wrong_password",
                                  "ptuiCB('3','0','','0','您输入的帐号或密码不正确，请重新输入。');\r\n",
                                  "您输入的帐号或密码不正确，请重新输入。"},
                      FailureCase{"empty_last_field", "ptuiCB('4','0','','0','');\r\n", ""},
                      FailureCase{"no_field_separator", "Bad Gateway", ""}, FailureCase{"empty", "", ""},
                      FailureCase{"too_short_after_separator", "x','');", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The length limit lies between the good 123456789012 with 12 digits and the bad 1234567890123
// with 13. Zeros alone are refused, and so is "10001&p=x", whose tail would read as another
// parameter in a query.
TEST(QqAccount, OnlyDecimalNumbersPass) {
  for (const char* good : {"10001", "123456789012"}) EXPECT_TRUE(is_qq_account(good)) << good;
  for (const char* bad : {"", "0", "000", "12a", "1 2", "10001&p=x", "-5", "1234567890123"})
    EXPECT_FALSE(is_qq_account(bad)) << bad;
}

}  // namespace
}  // namespace railmate
