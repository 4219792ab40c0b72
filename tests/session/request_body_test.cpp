/*
 * Tests the builder that puts a JSON request body together field by field, in the order of the
 * calls. Strings are escaped, whereas numbers go in as they are written and must therefore pass
 * is_json_number first. A field that does not pass is left out and its name kept in refused(), so
 * the text stays valid JSON.
 */
#include <gtest/gtest.h>

#include "session/request_body.h"

namespace railmate {
namespace {

TEST(RequestBody, OrdinaryValuesAreTheJoinedPieces) {
  const RequestBody body = RequestBody()
                               .string("openkey", "0A1B2C")
                               .string("tok", "t0k")
                               .string("openid", "7F3E")
                               .string("fbtok", "12|ab|cd")
                               .number("page", 1);
  EXPECT_EQ(body.text(), R"({"openkey":"0A1B2C","tok":"t0k","openid":"7F3E","fbtok":"12|ab|cd","page":1})");
  EXPECT_TRUE(body.refused().empty());
}

TEST(RequestBody, EscapesStringValues) {
  const RequestBody body = RequestBody().string("name", "a\"b\\c").string("line", "x\ny\x01").string("cn", "中文/");
  EXPECT_EQ(body.text(), R"({"name":"a\"b\\c","line":"x\ny\u0001","cn":"中文/"})");
}

// string_array quotes and escapes each item, while number_list takes one text already joined by
// commas. An empty text is an empty list, not a refused value.
TEST(RequestBody, ArraysOfStringsAndNumbers) {
  EXPECT_EQ(RequestBody().string_array("ids", {"77"}).string("fbtok", "f").text(), R"({"ids":["77"],"fbtok":"f"})");
  EXPECT_EQ(RequestBody().string_array("ids", {"a\"", "b"}).text(), R"({"ids":["a\"","b"]})");
  EXPECT_EQ(RequestBody().number_list("oids", "12,34,-5").text(), R"({"oids":[12,34,-5]})");
  EXPECT_EQ(RequestBody().number_list("oids", "").text(), R"({"oids":[]})");
}

// One bad item refuses the whole list: "1,,2" fails on its empty middle. A refused pair takes its
// comma with it, so "a" and "n" end up side by side, and -0.5e3 keeps its spelling. The names are
// listed in call order.
TEST(RequestBody, RefusesBareValuesThatAreNoNumbers) {
  const RequestBody body = RequestBody()
                               .string("a", "1")
                               .number("id", "5,\"x\":1")
                               .number_list("oids", "1,2]}")
                               .number_list("more", "1,,2")
                               .number("n", "-0.5e3");
  EXPECT_EQ(body.text(), R"({"a":"1","n":-0.5e3})");
  EXPECT_EQ(body.refused(), (std::vector<std::string>{"id", "oids", "more"}));
}

struct NumberCase {
  const char* text;
  bool number;
};

class JsonNumberTest : public testing::TestWithParam<NumberCase> {};

// The whole text has to be a number. A blank at either end, a leading zero as in "01", or a point
// or exponent without digits behind it makes it fail.
TEST_P(JsonNumberTest, FollowsTheJsonGrammar) { EXPECT_EQ(is_json_number(GetParam().text), GetParam().number); }

INSTANTIATE_TEST_SUITE_P(Texts, JsonNumberTest,
                         testing::Values(NumberCase{"0", true}, NumberCase{"15", true}, NumberCase{"-7", true},
                                         NumberCase{"1.25", true}, NumberCase{"2E+3", true}, NumberCase{"", false},
                                         NumberCase{"-", false}, NumberCase{"01", false}, NumberCase{"1.", false},
                                         NumberCase{".5", false}, NumberCase{"1e", false}, NumberCase{" 1", false},
                                         NumberCase{"1 ", false}, NumberCase{"0x1F", false}, NumberCase{"NaN", false},
                                         NumberCase{"1}", false}));

}  // namespace
}  // namespace railmate
