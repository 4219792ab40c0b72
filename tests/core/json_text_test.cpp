/*
 * Checks JSON parsing, writing a value back as text, and reading loosely typed fields, mostly from
 * tables of input and expected result. Input text goes through parse_json first, and ASSERT_TRUE
 * ends a case whose parse failed before the empty optional is dereferenced. The last test needs no
 * JSON and hands doubles straight to truncate_to_int64.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/json_fields.h"
#include "core/json_text.h"

namespace railmate {
namespace {

struct JsonTextCase {
  const char* json;
  const char* text;
};

class JsonTextTest : public testing::TestWithParam<JsonTextCase> {};

TEST_P(JsonTextTest, WritesTheStoredForm) {
  const auto value = parse_json(GetParam().json);
  ASSERT_TRUE(value.has_value()) << GetParam().json;
  EXPECT_EQ(json_text(*value), GetParam().text);
}

// Expected texts are exact, spaces included, and members keep their input order, so "b" stays
// ahead of "a". Numbers follow their value and not their spelling: 1.50 gives 1.5 and 1e3 gives
// 1000.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonTextTest,
    testing::Values(JsonTextCase{R"("abc")", R"("abc")"}, JsonTextCase{R"("a\"b\\c\n")", R"("a\"b\\c\n")"},
                    JsonTextCase{R"("\u4e2d")", "\"中\""}, JsonTextCase{"null", "null"}, JsonTextCase{"true", "true"},
                    JsonTextCase{"15", "15"}, JsonTextCase{"-7", "-7"},
                    JsonTextCase{"18446744073709551615", "18446744073709551615"}, JsonTextCase{"0.35", "0.35"},
                    JsonTextCase{"1.50", "1.5"}, JsonTextCase{"1e3", "1000"}, JsonTextCase{"-2.5e-8", "-2.5e-08"},
                    JsonTextCase{"[]", "[ ]"}, JsonTextCase{R"(["1","2"])", R"([ "1", "2" ])"},
                    JsonTextCase{R"([1,[2,3],[]])", "[ 1, [ 2, 3 ], [ ] ]"}, JsonTextCase{"{}", "{ }"},
                    JsonTextCase{R"({"b":1,"a":[null]})", R"({ "b": 1, "a": [ null ] })"}));

TEST(ParseJson, RefusesWhatIsNotJson) {
  EXPECT_FALSE(parse_json("").has_value());
  EXPECT_FALSE(parse_json("{\"res\":0,").has_value());
  EXPECT_FALSE(parse_json("<html>").has_value());
}

struct FieldCase {
  const char* json;  // the member "v" of {"v": ...}; nullptr: the member is missing
  const char* string;
  const char* string_or_text;
  const char* unquoted;
  int32_t as_int;
};

class JsonFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(JsonFieldTest, ReadsEachWay) {
  const FieldCase& c = GetParam();
  // A null json builds "{}", so the readers below are also tried on a member that does not exist.
  const auto document = parse_json(c.json ? std::string("{\"v\":") + c.json + "}" : std::string("{}"));
  ASSERT_TRUE(document.has_value());
  const boost::json::value* v = json_member(&*document, "v");
  EXPECT_EQ(json_string(v), c.string);
  EXPECT_EQ(json_string_or_text(v), c.string_or_text);
  EXPECT_EQ(json_unquoted(v), c.unquoted);
  EXPECT_EQ(json_int(v), c.as_int);
}

// The readers part ways on null, which is "" for json_string but "null" for the two text forms,
// and on 1e12, which json_int holds at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Members, JsonFieldTest,
    testing::Values(FieldCase{R"("12")", "12", "12", "12", 12}, FieldCase{"12", "12", "12", "12", 12},
                    FieldCase{"12.9", "12.9", "12.9", "12.9", 12}, FieldCase{"null", "", "null", "null", 0},
                    FieldCase{"[1]", "", "[ 1 ]", "[ 1 ]", 0},
                    FieldCase{"1e12", "1000000000000", "1000000000000", "1000000000000", 2147483647},
                    FieldCase{nullptr, "", "", "", 0}));

TEST(TruncateToInt64, SaturatesBeyondSixtyFourBits) {
  struct Case {
    double number;
    int64_t truncated;
  };
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // 0x1p63 is one more than kMax, and a plain cast of it would be undefined, so it must saturate;
  // -0x1p63 is exactly kMin. NaN has no nearest bound and gives 0.
  const Case cases[] = {
      {12.9, 12},          {-12.9, -12},      {0x1p62, int64_t{1} << 62}, {0x1p63, kMax},
      {1.7e96, kMax},      {-0x1p63, kMin},   {-1e300, kMin},
      {std::numeric_limits<double>::infinity(), kMax}, {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(truncate_to_int64(c.number), c.truncated) << c.number;
}

}  // namespace
}  // namespace railmate
