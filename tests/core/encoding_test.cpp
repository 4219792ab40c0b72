/*
 * Checks the conversions between UTF-8, GBK and GB18030 and the UTF-8 validity test. The strict
 * converters return an optional that is empty when the input is malformed or the target lacks a
 * character, whereas local_code_page_bytes always gives text and puts a question mark in such
 * places. One table drives both directions, so each row is also a round trip.
 */
#include "core/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace railmate {
namespace {

struct CodePageCase {
  const char* name;
  std::string utf8;
  std::string gbk;  // empty: GBK lacks a character of it
  std::string gb18030;
};

// GB18030 extends GBK: characters both have share the same two bytes, while the bullet, the yen
// sign and the emoji exist only as four-byte sequences.
const CodePageCase kCodePageCases[] = {
    {"ascii", "train 12", "train 12", "train 12"},
    {"chinese", "列车小镇", "\xC1\xD0\xB3\xB5\xD0\xA1\xD5\xF2", "\xC1\xD0\xB3\xB5\xD0\xA1\xD5\xF2"},
    {"white_star", "☆", "\xA1\xEE", "\xA1\xEE"},
    {"bullet", "•", "", "\x81\x36\xA6\x31"},
    {"yen", "¥", "", "\x81\x30\x84\x36"},
    {"emoji", "a\xF0\x9F\x98\x80", "", "a\x94\x39\xFC\x36"},
};

TEST(CodePages, ConvertBothWaysWhereTheCodePageHasTheCharacters) {
  for (const auto& c : kCodePageCases) {
    SCOPED_TRACE(c.name);
    const auto gbk = utf8_to_gbk(c.utf8);
    if (c.gbk.empty()) {
      EXPECT_FALSE(gbk.has_value());
    } else {
      ASSERT_TRUE(gbk.has_value());
      EXPECT_EQ(*gbk, c.gbk);
      EXPECT_EQ(gb18030_to_utf8(*gbk), c.utf8);  // GBK files read through GB18030
    }
    EXPECT_EQ(utf8_to_gb18030(c.utf8), c.gb18030);
    EXPECT_EQ(gb18030_to_utf8(c.gb18030), c.utf8);
  }
}

// Comparing with "" also proves that a value is present, since an optional without one would not
// be equal.
TEST(CodePages, EmptyTextConvertsToEmptyText) {
  EXPECT_EQ(utf8_to_gbk(""), "");
  EXPECT_EQ(utf8_to_gb18030(""), "");
  EXPECT_EQ(gb18030_to_utf8(""), "");
}

TEST(CodePages, RefuseInvalidInput) {
  // In turn a byte UTF-8 never uses, a character cut short, a surrogate and an overlong slash.
  for (const std::string bytes : {"a\xFF", "\xE5\x88", "\xED\xA0\x80", "\xC0\xAF"}) {
    EXPECT_FALSE(utf8_to_gbk(bytes).has_value()) << bytes;
    EXPECT_FALSE(utf8_to_gb18030(bytes).has_value()) << bytes;
  }
  // A cut double-byte character, a lead byte with an impossible trail, a byte no sequence starts.
  for (const std::string bytes : {"ab\xC1", "\x81\x20",
                                  "\xFF"
                                  "a",
                                  "\x81\x36\xA6"}) {
    EXPECT_FALSE(gb18030_to_utf8(bytes).has_value()) << bytes;
  }
}

// Each round adds 9 bytes of UTF-8 and 6 of GBK, so 45,000 bytes become 30,000 and a conversion
// that stopped early would show.
TEST(CodePages, LongTextConvertsWhole) {
  std::string utf8;
  std::string gbk;
  for (int i = 0; i < 5000; ++i) {
    utf8 += "列车☆";
    gbk += "\xC1\xD0\xB3\xB5\xA1\xEE";
  }
  EXPECT_EQ(utf8_to_gbk(utf8), gbk);
  EXPECT_EQ(gb18030_to_utf8(gbk), utf8);
}

// One question mark stands for a whole character, not for each byte: the four-byte emoji becomes a
// single one, and so does a stray FF.
TEST(LocalCodePageBytes, WritesQuestionMarkForWhatGbkLacks) {
  const struct {
    const char* name;
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"chinese", "列车", "\xC1\xD0\xB3\xB5"},
      {"lacking_characters", "a•b\xF0\x9F\x98\x80列", "a?b?\xC1\xD0"},
      {"lacking_at_end", "列¥", "\xC1\xD0?"},
      {"invalid_utf8",
       "a\xFF"
       "b",
       "a?b"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(local_code_page_bytes(c.utf8), c.expected) << c.name;
  }
}

// A byte order mark is well formed and passes. The rejected rows include sequences with a
// plausible lead byte, so checking lead and continuation bytes alone is not enough: ED A0 80 would
// decode to U+D800 and F4 90 80 80 to 0x110000.
TEST(IsValidUtf8, AcceptsOnlyWellFormedSequences) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"列车☆", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xEF\xBB\xBF", true},
      {"\xE5\x88", false},          // cut at the end
      {"\x80", false},              // continuation without lead
      {"\xC0\x80", false},          // overlong zero
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xFE", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
  }
}

}  // namespace
}  // namespace railmate
