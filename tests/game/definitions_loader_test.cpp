/*
 * Checks the loading of the game's definition files over HTTP from a local server. One call
 * requests four files in a fixed order, parses each into its own table and rebuilds the choice of
 * train kinds from the car table. A file that can't be parsed costs its own table and does not
 * stop the later requests.
 */
#include <gtest/gtest.h>

#include "loopback_game_fixture.h"
#include "game/definitions_loader.h"

namespace railmate {
namespace {

using testing_support::LoopbackGameFixture;

class LoadDefinitionsTest : public LoopbackGameFixture {
 protected:
  DefinitionTables tables;
  TrainKindChoice kinds;
};

TEST_F(LoadDefinitionsTest, FetchesTheFourFilesInOrderWithTheReferer) {
  // The cost, the display flag and the thumbnail are all needed, or the car would be in the table
  // but not among the offered kinds checked below.
  serve("/vos/car_defs.json",
        R"({"car_defs":{"3":{"id":"3","name":"快车","soft_cost":"10","display":"1","thumbnail_source":"t"}}})");
  serve("/vos/levels.json", R"({"levels":[{"level":"1","exp":"0"}]})");
  // The nodes come under the member "levels", just as in the levels file.
  serve("/vos/industry_node_defs.json", R"({"levels":[{"id":"1"},{"id":"2"}]})");
  serve("/vos/midautumn_defs.json", R"({"mixture_defs":[{"id":"1","name":"\u6708"}]})");
  load_definitions(game, "快车", tables, kinds);

  std::vector<std::string> targets;
  for (const sim::Request& request : server.recorder().all()) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.header("Referer"),
              "http://static.invalid/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2");
    targets.push_back(request.target);
  }
  // The comparison covers order as well as content. The last file has its own version number,
  // 12.145, where the others use 12.049.
  EXPECT_EQ(targets, (std::vector<std::string>{"/vos/car_defs.json?version=12.049", "/vos/levels.json?version=12.049",
                                               "/vos/industry_node_defs.json?version=12.049",
                                               "/vos/midautumn_defs.json?version=12.145"}));
  EXPECT_EQ(tables.car_defs.size(), 1u);
  EXPECT_EQ(tables.levels.size(), 1u);
  EXPECT_EQ(tables.industry_node_defs.size(), 2u);
  ASSERT_EQ(tables.mixture_defs.size(), 1u);
  EXPECT_EQ(tables.mixture_defs[0].name, "月");
  ASSERT_EQ(kinds.options.size(), 1u);
  // The saved name passed to the load matches the one offered kind, so its position is selected.
  EXPECT_EQ(kinds.selected, 0);
}

TEST_F(LoadDefinitionsTest, AFailedFileLeavesItsTableEmptyAndTheLoadGoesOn) {
  serve("/vos/car_defs.json", "<html>502</html>");
  serve("/vos/levels.json", R"({"levels":[{"level":"1","exp":"0"}]})");
  // A choice left from an earlier load must be cleared when the car file fails; starting with an
  // empty one would prove nothing.
  kinds.options.push_back({"old", 1});
  kinds.selected = 0;
  load_definitions(game, "", tables, kinds);
  EXPECT_TRUE(tables.car_defs.empty());
  EXPECT_TRUE(kinds.options.empty());
  EXPECT_EQ(kinds.selected, -1);
  EXPECT_EQ(tables.levels.size(), 1u);
  EXPECT_TRUE(tables.industry_node_defs.empty());  // {"res":0} has no levels
  // All four files were requested although the first reply was not JSON.
  EXPECT_EQ(server.recorder().size(), 4u);
}

}  // namespace
}  // namespace railmate
