/*
 * Follows friends from the JSON reply to the cells of the table on screen. The parser accepts rows
 * as an array or as an object and stores each field as text. Names are then looked up by number,
 * with fallbacks for missing ones. The model works out its cells from the friend list and the
 * levels, and shows no rows until show_rows gives it a count, which also renews the caption.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/friends.h"
#include "game/friends_model.h"

namespace railmate {
namespace {

// Ann and Bob differ in JSON types for the same members (uid as text or number, flags as booleans
// or text), so the parser has to bring both to one form.
constexpr const char* kAnn =
    R"({"uid":"101","qzonename":"Ann","exp":"150","cash":9,"first_name":"A","pic_square":"p","is_vip":true,)"
    R"("is_year_vip":false,"vip_level":3})";
constexpr const char* kBob =
    R"({"uid":102,"qzonename":null,"exp":"21000000","cash":"0","first_name":"Bob","pic_square":"","is_vip":"false",)"
    R"("is_year_vip":"false","vip_level":null})";

std::vector<Friend> parsed(const std::string& reply) {
  const auto friends = parse_friends(reply);
  // A non-fatal check, because the fatal ones can't be used in a function that returns a value.
  // The empty list returned on failure keeps the caller from reading a missing result.
  EXPECT_TRUE(friends.has_value()) << reply;
  return friends.value_or(std::vector<Friend>{});
}

TEST(ParseFriends, RowsAsArrayOrObjectGiveTheSameTable) {
  // The same two records in both shapes, so a difference can come only from how the rows are
  // walked.
  const auto as_array = parsed(std::string(R"({"res":0,"dataset":{"rows":[)") + kAnn + "," + kBob + "]}}");
  const auto as_object =
      parsed(std::string(R"({"res":0,"dataset":{"rows":{"101":)") + kAnn + R"(,"102":)" + kBob + "}}}");
  ASSERT_EQ(as_array.size(), 2u);
  ASSERT_EQ(as_object.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(as_array[i].uid, as_object[i].uid);
    EXPECT_EQ(as_array[i].qzonename, as_object[i].qzonename);
  }
  const Friend& ann = as_array[0];
  EXPECT_EQ(ann.uid, "101");
  EXPECT_EQ(ann.cash, "9");
  EXPECT_EQ(ann.is_vip, "true");
  EXPECT_EQ(ann.vip_level, "3");
  EXPECT_EQ(as_array[1].uid, "102");
  EXPECT_EQ(as_array[1].qzonename, "Bob");  // null stands for the friend's own name
  EXPECT_EQ(as_array[1].vip_level, "null");
}

TEST(ParseFriends, FailuresAndEmptyRows) {
  EXPECT_FALSE(parse_friends(R"({"res":1,"dataset":{"rows":[]}})").has_value());
  // The result code must be the number 0, as the text "0" is refused. With a good code, missing
  // rows mean no friends rather than a failure.
  EXPECT_FALSE(parse_friends(R"({"res":"0","dataset":{"rows":[]}})").has_value());
  EXPECT_FALSE(parse_friends("<html>").has_value());
  EXPECT_TRUE(parsed(R"({"res":0,"dataset":{"rows":[]}})").empty());
  EXPECT_TRUE(parsed(R"({"res":0})").empty());
}

TEST(FriendNameByUid, OwnIdThenFriendsByNumberThenNobody) {
  FriendList friends;
  auto named = [](const char* uid, const char* qzonename, const char* first_name) {
    Friend record;
    record.uid = uid;
    record.qzonename = qzonename;
    record.first_name = first_name;
    return record;
  };
  // 101 appears twice to show that the first match wins. 102 has just a first name, and 103 has no
  // name at all.
  friends.assign({named("101", "Ann", "A"), named("102", "", "Bob"), named("103", "", ""), named("101", "Second", "")});
  struct Case {
    const char* uid;
    const char* name;
  };
  // "101.0" finds Ann because ids are compared as numbers. A known friend without a name gives a
  // single space, which keeps it apart from the empty text for an unknown id.
  for (const Case& c : {Case{"7", "Me"}, Case{"101", "Ann"}, Case{"101.0", "Ann"}, Case{"102", "Bob"}, Case{"103", " "},
                        Case{"999", ""}}) {
    SCOPED_TRACE(c.uid);
    EXPECT_EQ(friend_name_by_uid(friends, c.uid, "7", "Me"), c.name);
  }
}

TEST(FriendsModel, ComputesEveryCellFromTheTables) {
  FriendList friends;
  friends.assign(parsed(std::string(R"({"res":0,"dataset":{"rows":[)") + kAnn + "," + kBob +
                        R"(,{"uid":"103","qzonename":"Cy","exp":"999999"}]}})"));
  // Ann's 150 lies between 100 and 300, so she is level 2. The other two are far past the last
  // entry: 21000000 gives 61, while 999999 gives a dash.
  const std::vector<LevelDef> levels{{"1", "a", "0"}, {"2", "b", "100"}, {"3", "c", "300"}};
  FriendsModel model(friends, levels);
  QString caption;
  QObject::connect(&model, &FriendsModel::caption_changed, [&](const QString& text) { caption = text; });
  // The list already holds three friends, but the caption counts the rows shown.
  EXPECT_EQ(model.caption(), "好友数量:0");
  model.show_rows(3);
  EXPECT_EQ(caption.toStdString(), "好友数量:3");
  ASSERT_EQ(model.rowCount(), 3);
  // A missing VIP flag shows the same mark as a false one. A null VIP level becomes a dash, while
  // a missing one leaves the cell blank.
  const std::vector<std::vector<std::string>> expected{{"1", "Ann", "2", "150", "√", "3"},
                                                       {"2", "Bob", "61", "21000000", "×", "-"},
                                                       {"3", "Cy", "-", "999999", "×", ""}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 6; ++column) {
      EXPECT_EQ(model.data(model.index(row, column)).toString().toStdString(), expected[row][column])
          << row << "," << column;
    }
  }
  model.show_rows(0);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(caption.toStdString(), "好友数量:0");
}

}  // namespace
}  // namespace railmate
