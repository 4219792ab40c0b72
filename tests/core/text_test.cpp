#include "core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace railmate {
namespace {

using namespace std::string_literals;

struct BetweenCase {
  // Becomes part of the GoogleTest name, so it must be unique in the suite and consist of letters,
  // digits and underscores.
  const char* name;
  std::string source;
  std::string left;
  std::string right;
  std::string expected;
};

class TextBetween : public testing::TestWithParam<BetweenCase> {};

// The right marker is looked for after the first left one, so "x]y[z" gives nothing: no "]"
// follows the "[". An empty left marker means the start of the text and an empty right one the
// rest of it, which turns "key=value=2" into "value=2". With both empty the result is empty, not
// the whole text.
TEST_P(TextBetween, PicksTheTextBetweenTheMarkers) {
  const auto& c = GetParam();
  EXPECT_EQ(text_between(c.source, c.left, c.right), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetween,
    testing::Values(
        BetweenCase{"reply_member", R"({"name":"Tom","id":3})", R"("name":")", "\"", "Tom"},
        BetweenCase{"first_occurrences", "a[1]b[2]", "[", "]", "1"},
        BetweenCase{"right_before_left_only", "x]y[z", "[", "]", ""},
        BetweenCase{"left_missing", "abc", "[", "]", ""},
        BetweenCase{"right_missing_after_left", "a[bc", "[", "]", ""},
        BetweenCase{"right_empty_takes_rest", "key=value=2", "key=", "", "value=2"},
        BetweenCase{"right_empty_left_missing", "abc", "x", "", ""},
        BetweenCase{"left_empty_takes_start", "abc;def;", "", ";", "abc"},
        BetweenCase{"left_empty_right_missing", "abc", "", ";", ""},
        BetweenCase{"both_empty", "abc", "", "", ""},
        BetweenCase{"case_sensitive", "Name:x;", "name:", ";", ""},
        BetweenCase{"adjacent_markers", "a[]b", "[", "]", ""},
        BetweenCase{"chinese_markers", "价格:12元;", "价格:", "元", "12"},
        BetweenCase{"zero_bytes_are_bytes", "a\0[x\0]"s, "[", "]", "x\0"s},
        BetweenCase{"empty_source", "", "[", "]", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// clang-format on
TEST(ContainsByRareByte, FindsTheNeedleWhereverItStands) {
  struct Case {
    std::string_view text, needle;
    std::size_t rare_at;
    bool found;
  };
  for (const Case& c : {Case{"abcdef", "abc", 1, true}, Case{"abcdef", "def", 2, true}, Case{"abcdef", "def", 0, true},
                        Case{"xbxbcd", "bcd", 0, true},  // the rare byte also where no match follows
                        Case{"abcabd", "abd", 2, true}, Case{"abcab", "abd", 1, false}, Case{"ab", "abc", 1, false},
                        Case{"abc", "", 0, true}, Case{"", "a", 0, false}, Case{"bc", "abc", 0, false},
                        Case{"zabc", "abc", 7, true}, Case{"\"x\"\xe6\x82\xa8!", "\"\xe6\x82\xa8", 1, true}}) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.needle));
    EXPECT_EQ(contains_by_rare_byte(c.text, c.needle, c.rare_at), c.found);
  }
}

TEST(StripQuotes, DropsFirstAndLastByteOnlyAfterALeadingQuote) {
  // Only the first byte is tested. Once it is a quote, the last byte goes too, whatever it is, so
  // "abc with just a leading quote becomes ab. A lone quote gives the empty text, and a quote
  // found only at the end stays.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\"abc\"", "abc"}, {"abc", "abc"},     {"\"abc", "ab"}, {"\"", ""},
      {"", ""},           {"abc\"", "abc\""}, {"\"\"", ""},    {"\"列车\"", "列车"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strip_quotes(c.text), c.expected) << c.text;
  }
}

// U+FFFD written as its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

// Every byte of an invalid sequence becomes one U+FFFD.
TEST(Utf8ToLocal, KeepsValidTextAndReplacesInvalidSequences) {
  const struct {
    const char* name;
    // A std::string so that the s suffix can carry bytes after a zero, which the conversion must
    // then cut off. In the stray_byte case the literal is split because "b" would otherwise be
    // read as another digit of the \xFF escape.
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"chinese", "列车", "列车"},
      {"ends_in_multibyte_character", "ab列", "ab列"},
      {"four_byte_character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"stray_byte",
       "a\xFF"
       "b",
       "a" + kReplacement + "b"},
      {"cut_final_character", "列\xE8\xBD", "列" + kReplacement + kReplacement},
      {"cut_inner_character", "\xE8\xBDx", kReplacement + kReplacement + "x"},
      {"lone_continuation", "\x80x", kReplacement + "x"},
      {"overlong_slash", "\xC0\xAF", kReplacement + kReplacement},
      {"encoded_surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"beyond_unicode", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
      {"byte_order_mark_kept", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"zero_byte_ends_text", "ab\0cd"s, "ab"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_local(c.bytes), c.expected) << c.name;
  }
}

// A high and a low surrogate together form one four-byte character. When a high one is followed by
// something else, just the surrogate is replaced and the next unit is still read by itself, so the
// "x" survives.
TEST(WideToLocal, EncodesUtf16AndReplacesUnpairedSurrogates) {
  const struct {
    const char* name;
    std::u16string wide;
    std::string expected;
  } cases[] = {
      {"ascii", u"abc", "abc"},
      {"chinese", u"列车", "列车"},
      {"two_byte_form", u"\u00E9", "\xC3\xA9"},
      {"surrogate_pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"high_at_end", u"a\xD83D", "a" + kReplacement},
      {"high_before_other", u"\xD83Dx", kReplacement + "x"},
      {"lone_low", u"\xDE00x", kReplacement + "x"},
      {"zero_unit_ends_text", u"ab\0cd"s, "ab"},
      {"empty", u"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wide_to_local(c.wide), c.expected) << c.name;
  }
}

// Skips leading white space, takes an optional sign and reads digits up to the first other
// character. The sign must touch the digits, so "- 5" is 0. Values out of range stop at the
// int32_t limits, even with more digits than 64 bits can hold, but length alone is no overflow:
// the long run of zeros before 42 still gives 42.
TEST(TextToInt, ReadsLeadingDecimalNumber) {
  constexpr int32_t max = std::numeric_limits<int32_t>::max();
  constexpr int32_t min = std::numeric_limits<int32_t>::min();
  // clang-format off
  const struct {
    std::string text;
    int32_t expected;
  } cases[] = {
      {" 12abc", 12},
      {"-7", -7},
      {"+8", 8},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"\t\r\n 4", 4},
      {"12.9", 12},
      {"0x1F", 0},
      {"１２", 12},              // full-width digits
      {"－５", -5},              // full-width minus
      {"＋９", 9},               // full-width plus
      {"\xE3\x80\x80" "3", 3},   // ideographic space
      {"1２3", 123},             // mixed widths
      {"１２ａ", 12},            // a full-width letter ends the number
      {"2147483647", max},
      {"2147483648", max},
      {"-2147483648", min},
      {"-2147483649", min},
      {"99999999999999999999999999", max},
      {"-99999999999999999999999999", min},
      {"000000000000000000000042", 42},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(text_to_int(c.text), c.expected) << c.text;
  }
}

// The exponent counts only if digits follow it, otherwise the number ends before the "e". Range is
// judged on the whole value: 0.001e309 is 1e306, which fits in a double although 1e309 would not,
// while 0.0000000001e-320 is 1e-330 and falls to 0. An exponent too large for an int must give
// infinity, not wrap around.
TEST(TextToNumber, ReadsLeadingDecimalWithFractionAndExponent) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string text;
    double expected;
  } cases[] = {
      {"3.25", 3.25},
      {" -0.5x", -0.5},
      {"+2", 2.0},
      {"1e3", 1000.0},
      {"1.5E-2", 0.015},
      {"2e+2", 200.0},
      {"1e", 1.0},  // an exponent needs digits
      {"1e+", 1.0},
      {"1e 5", 1.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-.e3", 0.0},
      {"abc", 0.0},
      {"inf", 0.0},  // only decimal numbers count
      {"nan", 0.0},
      {"0x10", 0.0},
      {"１.５", 1.5},  // full-width digits around an ASCII point
      {"－２e２", -200.0},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"0.001e309", 1e306},  // in range once the leading zeros count
      {"0.0000000001e-320", 0.0},
      {"1e99999999999", inf},
  };
  for (const auto& c : cases) {
    // Exact comparison requires the same rounding as the compiler's literals and also works for
    // infinities, where a tolerance check would subtract inf from inf and get NaN. It does not
    // tell -0.0 from 0.0.
    EXPECT_EQ(text_to_number(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace railmate
