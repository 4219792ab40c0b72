/*
 * Fetches the game's definition files from the fixture's server and checks their shape, their
 * encoding and that they cover the generated world. The first test works on the raw text as well
 * as the parsed JSON, because parsing hides how characters were escaped. The second compares ids
 * in the player data with the definitions.
 */
#include <gtest/gtest.h>

#include <regex>

#include "game_fixture.h"

namespace simtest {
namespace {

class GameDefinitions : public GameFixture {
 protected:
  void SetUp() override { start(); }
};

TEST_F(GameDefinitions, FilesParseAndWriteChineseAsLowerCaseEscapes) {
  struct Case {
    const char* path;
    const char* member;
    bool keyed;  // an object keyed by id rather than an array
  } cases[] = {
      {"/vos/car_defs.json?version=12.049", "car_defs", true},
      {"/vos/levels.json?version=12.049", "levels", false},
      {"/vos/industry_node_defs.json?version=12.049", "levels", false},
      {"/vos/midautumn_defs.json?version=12.145", "mixture_defs", false},
      {"/vos/cargo_defs.json?version=12.109", "cargo_defs", true},
  };
  for (const auto& c : cases) {
    std::string text = get(c.path);
    auto file = parse(text);
    ASSERT_TRUE(file.is_object()) << c.path;
    const auto& table = file.at(c.member);
    EXPECT_EQ(table.is_object(), c.keyed) << c.path;
    // Chooses by the kind actually found, so an object in place of an array fails the check above
    // without as_array() throwing here.
    EXPECT_FALSE(table.is_object() ? table.as_object().empty() : table.as_array().empty()) << c.path;
    EXPECT_NE(text.find("\\u"), std::string::npos) << c.path;
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
        << c.path << " holds raw non-ASCII bytes";
    EXPECT_FALSE(std::regex_search(text, std::regex(R"(\\u[0-9a-f]{0,3}[A-F])"))) << c.path << " escapes in upper case";
  }
  auto cargo = parse(get("/vos/cargo_defs.json"));
  // The parser has turned the escapes back into UTF-8, so the name can be compared with a plain
  // literal.
  EXPECT_EQ(cargo.at("cargo_defs").at("85").at("display_name").as_string(), "熊猫");
  EXPECT_NE(get("/vos/industry_node_defs.json").find("\"cargo_ids\":[{\"id\":"), std::string::npos);
}

TEST_F(GameDefinitions, EveryTrainAndBuildingOfTheWorldHasItsDefinition) {
  auto cars = parse(get("/vos/car_defs.json")).at("car_defs").as_object();
  auto industries = parse(get("/vos/industry_node_defs.json")).at("levels").as_array();
  // Compares JSON values and not their text, so a building's pid must have the same type as the
  // definition's id: the string "5" does not equal the number 5.
  auto has_industry = [&](const boost::json::value& id) {
    return std::any_of(industries.begin(), industries.end(), [&](const auto& def) { return def.at("id") == id; });
  };
  for (const char* trains : {"ltrs", "trs"})
    for (const auto& train : data_.at(trains).as_array())
      EXPECT_TRUE(cars.contains(train.at("ctid").as_string())) << train;
  for (const auto& building : data_.at("its").as_array()) EXPECT_TRUE(has_industry(building.at("pid"))) << building;
  EXPECT_EQ(get("/vos/nothing.json").find("{"), std::string::npos);
}

}  // namespace
}  // namespace simtest
