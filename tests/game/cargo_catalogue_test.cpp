/*
 * Checks how cargo definitions become numbered table rows and which industry nodes give a chosen
 * kind. The first tests feed hand-made nodes and JSON straight to the row builders. The last one
 * runs against the simulated game: the load fills the catalogue's passengers table, a row is
 * picked from it, and that row leads to the buildings table.
 */
#include <gtest/gtest.h>

#include "game/cargo_catalogue.h"
#include "started_simulator.h"

namespace railmate {
namespace {

// Takes the ids by value so that each can be moved into its NodeCargo. The other two members are
// fixed at "1", as these tests look at the cargo id alone.
IndustryNodeDef industry(const std::string& name, std::vector<std::string> cargo) {
  IndustryNodeDef def;
  def.name = name;
  for (std::string& id : cargo) def.cargo_ids.push_back(NodeCargo{"1", std::move(id), "1"});
  return def;
}

std::vector<std::string> names(const std::vector<TableRow>& rows) {
  std::vector<std::string> out;
  for (const TableRow& row : rows) out.push_back(row.cells.at(0) + " " + row.cells.at(1));
  return out;
}

// Two nodes share a name on purpose: rows stand for nodes, so equal names must not be merged.
const std::vector<IndustryNodeDef> kIndustries{industry("面包房", {"30", "31"}), industry("面包房", {"31"}),
                                               industry("农场", {"5"})};

TEST(CargoCatalogue, WhichBuildingsGiveAKind) {
  EXPECT_EQ(names(cargo_building_rows(kIndustries, 31)), (std::vector<std::string>{"1 面包房", "2 面包房"}));
  // Kind 85 is in no node's cargo list and still gives all three, while 77, just as absent, gives
  // none.
  EXPECT_EQ(names(cargo_building_rows(kIndustries, 85)),
            (std::vector<std::string>{"1 面包房", "2 面包房", "3 农场"}));  // boards everywhere
  EXPECT_TRUE(cargo_building_rows(kIndustries, 77).empty());
  EXPECT_TRUE(cargo_building_rows({}, 85).empty());
}

TEST(CargoCatalogue, RowsOfTheDefinitionsInReplyOrder) {
  // The member keyed "9" comes before "3", so sorting by key would swap the rows. The id goes into
  // value as a number whether the reply holds it as text or as a number.
  const auto rows = cargo_rows(R"({"cargo_defs":{"9":{"id":"9","display_name":"熊猫","xp":"4"},)"
                               R"("3":{"id":3,"display_name":"x","xp":12}}})");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"1", "熊猫", "4"}));
  EXPECT_EQ(rows[0].value, 9);
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"2", "x", "12"}));
  EXPECT_EQ(rows[1].value, 3);
  EXPECT_TRUE(cargo_rows("").empty());
  EXPECT_TRUE(cargo_rows(R"({"cargo_defs":[]})").empty());
}

class CargoCatalogueSimulatorTest : public testing_support::StartedSimulator {};

TEST_F(CargoCatalogueSimulatorTest, LoadsTheKindsAndListsEveryIndustryForAPanda) {
  CargoCatalogue catalogue;
  load_cargo_catalogue(game, catalogue);
  const auto sent = requests("/vos/cargo_defs.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/vos/cargo_defs.json?version=12.109");
  ASSERT_GT(catalogue.passengers.size(), 0);
  // Stays -1 if kind 85 is not in the table, which the assertion below catches before the row is
  // used.
  int panda = -1;
  for (int row = 0; row < catalogue.passengers.size(); ++row) {
    if (catalogue.passengers.value(row) == 85) panda = row;
  }
  ASSERT_GE(panda, 0);
  // The lookup takes the row in the passengers table, not the cargo id.
  show_cargo_buildings(engine.stop(), catalogue, account.definitions().industry_node_defs, panda);
  EXPECT_EQ(catalogue.buildings.size(), static_cast<int>(account.definitions().industry_node_defs.size()));
  EXPECT_FALSE(catalogue.lookup_running);
}

}  // namespace
}  // namespace railmate
