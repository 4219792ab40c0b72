#include <gtest/gtest.h>

#include "core/unicode_escapes.h"

namespace railmate {
namespace {

struct DecodeCase {
  const char* input;
  const char* output;
};

class DecodeUnicodeEscapesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUnicodeEscapesTest, Decodes) { EXPECT_EQ(decode_unicode_escapes(GetParam().input), GetParam().output); }

INSTANTIATE_TEST_SUITE_P(Texts, DecodeUnicodeEscapesTest,
                         testing::Values(DecodeCase{R"({"name":"abc"})", R"({"name":"abc"})"},  // nothing to decode
                                         DecodeCase{R"(\u4e2d\u6587)", "中文"},                 // two characters
                                         DecodeCase{R"({"name":"\u4e2d\u6587"})", R"({"name":"中文"})"},
                                         DecodeCase{R"(\u4E2D)", "中"},              // digit first: any case
                                         DecodeCase{R"(x\uABCDy)", "xABCDy"},        // upper-case first: kept
                                         DecodeCase{R"(\u12)", "12"},                // too short: kept
                                         DecodeCase{R"(abcd\u4e2d)", "abcd中"},      // text before the first escape
                                         DecodeCase{R"(\u0041BC)", "ABC"},           // characters after the four
                                         DecodeCase{R"(\ughij)", "\xEF\xBF\xBD"}));  // lower-case but not hex

TEST(HexQuadsToText, ReadsGroupsOfFour) {
  EXPECT_EQ(hex_quads_to_text("4e2d6587"), "中文");
  EXPECT_EQ(hex_quads_to_text("00410042"), "AB");
  EXPECT_EQ(hex_quads_to_text("004100"), "A");          // incomplete group dropped
  EXPECT_EQ(hex_quads_to_text("00410000004200"), "A");  // a zero unit ends the text
  EXPECT_EQ(hex_quads_to_text(""), "");
}

}  // namespace
}  // namespace railmate
