/*
 * Checks that text scrambled under a key can be read back, that scrambling the same text twice
 * gives different output, and that bad keys or damaged input give an empty string. The round-trip
 * tests run once for each Alphabet, which pairs a key with the flag that selects it or the
 * built-in alphabet. The remaining tests fix the rule for usable keys and hold the scrambler,
 * usable_pass_key and the loaded configuration to the same answer, writing each key through a
 * settings file in a temporary directory.
 */
#include "login/scrambler.h"

#include "core/app_config.h"
#include "core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace railmate {
namespace {

// The counter is an int because a char could not reach 256 and the loop would not end. The zero
// byte comes first, so the result must be handled by its length and not as a C string.
std::string every_byte_value() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

// One set of parameters. PrintTo is found by GoogleTest and makes a failure show the short name,
// which also becomes part of the test's name and so may hold only letters, digits and underscores.
struct Alphabet {
  const char* name;
  std::string key;
  bool use_key;
  friend void PrintTo(const Alphabet& c, std::ostream* os) { *os << c.name; }
};

class Scrambler : public ::testing::TestWithParam<Alphabet> {};

TEST_P(Scrambler, EveryByteValueComesBack) {
  const std::string plain = every_byte_value();
  const std::string scrambled = scramble_text(plain, GetParam().key, GetParam().use_key);
  // Each byte becomes two characters, so the 256 bytes here give 512. Reading the text back relies
  // on this pairing.
  EXPECT_EQ(scrambled.size(), plain.size() * 2);
  EXPECT_EQ(unscramble_text(scrambled, GetParam().key, GetParam().use_key), plain);
}

// The output varies between calls, so stored texts cannot be compared to see whether the plain
// texts are equal. Whatever varies must be recoverable from the text itself, since unscramble_text
// gets only the text, the key and the flag.
TEST_P(Scrambler, TwoScramblesDiffer) {
  const std::string plain = "railmate password";
  const std::string first = scramble_text(plain, GetParam().key, GetParam().use_key);
  const std::string second = scramble_text(plain, GetParam().key, GetParam().use_key);
  EXPECT_NE(first, second);
  EXPECT_EQ(unscramble_text(second, GetParam().key, GetParam().use_key), plain);
}

TEST_P(Scrambler, WritesOnlyAlphabetCharacters) {
  // With use_key off, the output comes from the built-in 62 characters: 26 capitals, 10 digits and
  // 26 small letters.
  const std::string alphabet =
      GetParam().use_key ? GetParam().key : "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  const std::string scrambled = scramble_text(every_byte_value(), GetParam().key, GetParam().use_key);
  EXPECT_EQ(scrambled.find_first_not_of(alphabet), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Alphabets, Scrambler,
                         ::testing::Values(Alphabet{"password_key", AppConfig::defaults().pass_key, true},
                                           Alphabet{"default_alphabet", "", false},
                                           // the shortest key that can write every byte
                                           Alphabet{"key_of_46", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrst",
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scrambler, RefusesKeysThatCannotWriteEveryByte) {
  // An empty result is how a refused key is reported. The second key has 52 characters, long
  // enough, so it is the repeated A alone that rules it out.
  EXPECT_EQ(scramble_text("x", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs", true), "");         // 45 characters
  EXPECT_EQ(scramble_text("x", "AACDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", true), "");  // a repeat
}

// The configuration and the scrambler once had a rule each: keys with a space inside or with a
// character beyond ASCII passed the scrambler but not the configuration.
TEST(Scrambler, TakesExactlyTheKeysTheConfigurationTakes) {
  // The bad keys below are made from this one. Dropping the first letter leaves 45, and adding one
  // character brings it back to 46, so "B" or the control character fails for what it is and not
  // for the length.
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrst";  // 46
  const struct {
    std::string key;
    bool usable;
  } cases[] = {
      {letters, true},
      {AppConfig::defaults().pass_key, true},
      {letters.substr(1), false},                                 // 45
      {letters.substr(1) + "B", false},                           // a repeat
      {letters.substr(0, 23) + " " + letters.substr(23), false},  // a space inside survives the file, not a Pass
      {letters.substr(1) + "☆", false},                           // beyond ASCII
      {letters.substr(1) + "\x7F", false},                        // a control character
  };
  QTemporaryDir dir;
  SettingsStore store(std::filesystem::path(dir.path().toStdString()) / "train_config.ini");
  for (const auto& c : cases) {
    EXPECT_EQ(usable_pass_key(c.key), c.usable) << c.key;
    EXPECT_EQ(scramble_text("x", c.key, true).empty(), !c.usable) << c.key;
    // The same entry is overwritten in each round and then read through AppConfig::load. A usable
    // key must come back unchanged; for an unusable one the loaded configuration must hold
    // something else.
    ASSERT_TRUE(store.write(kAppConfigSection, "pass_key", c.key));
    EXPECT_EQ(AppConfig::load(store).pass_key == c.key, c.usable) << c.key;
  }
}

TEST(Scrambler, DamagedTextGivesNothing) {
  const std::string key = AppConfig::defaults().pass_key;
  // Six bytes give 12 characters. Cutting one leaves 11, which cannot be split into pairs, while
  // putting "?" in its place restores 12, so there only the foreign character is wrong.
  const std::string scrambled = scramble_text("secret", key, true);
  EXPECT_EQ(unscramble_text(scrambled.substr(1), key, true), "");        // odd length
  EXPECT_EQ(unscramble_text("?" + scrambled.substr(1), key, true), "");  // outside the alphabet
  EXPECT_EQ(unscramble_text("", key, true), "");
}

}  // namespace
}  // namespace railmate
