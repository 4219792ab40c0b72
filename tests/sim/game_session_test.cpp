/*
 * Checks how the start page, the openkey and the two tokens of a session hang together and when
 * each goes stale. SetUp starts the game, and the tests then replace one credential at a time and
 * look for the expiry message in the raw reply. Malformed bodies and the two forms of the friends
 * list are covered as well.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace simtest {
namespace {

// Begins with the quote that opens the JSON string and stops before the message ends, so find
// matches the start of the text and ignores the rest.
const std::string kExpiry = "\"您长期没有操作或者帐号在别处登陆。";

class GameSession : public GameFixture {
 protected:
  void SetUp() override { start(); }
  std::string pending_stops() {
    return post("getPendingStops", "{" + who({"fbtok", "tok", "openkey", "openid"}) + "}");
  }
};

TEST_F(GameSession, StartPageCarriesTheGameIdAndAnEncodedToken) {
  std::string page = get("/?openid=" + openid_ + "&openkey=" + openkey_);
  EXPECT_EQ(between(page, "my_fbuid=", "&"), fbuid_);
  std::string token = between(page, "access_token=", "&");
  // %7C is the URL form of "|", which separates the player's id from the rest of the token.
  EXPECT_TRUE(token.starts_with(fbuid_ + "%7C")) << token;

  EXPECT_EQ(get("/?openid=" + openid_ + "&openkey=wrong").find("my_fbuid="), std::string::npos);
  EXPECT_FALSE(get("/?act=banner").empty());
}

TEST_F(GameSession, StaleOpenkeyGetsTheExpiryMessage) {
  // Built before the new keys are issued, so the body carries the openkey that the next line makes
  // stale.
  std::string old_who = who({"fbtok", "tok", "openkey", "openid"});
  credentials_.issue("10001");  // logged in elsewhere
  EXPECT_NE(post("getPendingStops", "{" + old_who + "}").find(kExpiry), std::string::npos);
}

TEST_F(GameSession, TokenOfAnEarlierStartPageIsStale) {
  // The page is loaded again below without reading its new token, so the old one is sent with a
  // valid openkey and the token alone causes the refusal.
  std::string old_fbtok = fbtok_;
  get("/?openid=" + openid_ + "&openkey=" + openkey_);
  EXPECT_NE(post("MyDataList",
                 "{\"openid\":\"" + openid_ + "\",\"openkey\":\"" + openkey_ + "\",\"fbtok\":\"" + old_fbtok + "\"}")
                .find(kExpiry),
            std::string::npos);
}

// A tok outlives one newer load but not two: after the third session the first tok is refused
// while the second still works.
TEST_F(GameSession, TokLastsUntilTheSecondLoadOfANewerSession) {
  std::string first_tok = tok_;
  open_session();
  std::string second_tok = tok_;
  ASSERT_NE(first_tok, second_tok);
  tok_ = first_tok;  // the client keeps its tok across a re-open until it loads again
  EXPECT_NE(pending_stops().find("{\"res\":0,"), std::string::npos);

  open_session();
  tok_ = first_tok;
  EXPECT_NE(pending_stops().find(kExpiry), std::string::npos);
  tok_ = second_tok;
  EXPECT_NE(pending_stops().find("{\"res\":0,"), std::string::npos);
}

TEST_F(GameSession, MissingMembersAndBadBodiesAreRefused) {
  // The first two are wrapped in std::string because a braced list in a range-for needs one
  // element type. The last body lacks nothing but tok.
  for (std::string body :
       {std::string("not json"), std::string("[1]"), "{\"openid\":\"" + openid_ + "\"}",
        "{\"openkey\":\"" + openkey_ + "\",\"fbtok\":\"" + fbtok_ + "\",\"openid\":\"" + openid_ + "\"}"})
    EXPECT_NE(post("getPendingStops", body).find("\"res\":1,"), std::string::npos) << body;
}

TEST_F(GameSession, FriendsRowsComeAsArrayOrKeyedObjectWithTheSameFriends) {
  // Starts a new world for each form; the two lists can be compared because both worlds hold the
  // same friends.
  auto uids_of = [&](bool keyed) {
    sim::WorldOptions options;
    options.friends_rows_keyed = keyed;
    start(options);
    auto reply =
        parse(post("FriendsHaveInstalledList", "{\"fbtok\":\"" + fbtok_ + "\",\"openkey\":\"" + openkey_ +
                                                   "\",\"openid\":\"" + openid_ + "\",\"offset\":0,\"count\":1000}"));
    const auto& rows = reply.at("dataset").at("rows");
    std::vector<std::string> uids;
    if (keyed) {
      EXPECT_TRUE(rows.is_object());
      for (const auto& member : rows.as_object()) {
        EXPECT_EQ(member.key(), member.value().at("uid").as_string());
        uids.emplace_back(member.key());
      }
    } else {
      for (const auto& row : rows.as_array()) uids.emplace_back(row.at("uid").as_string());
    }
    return uids;
  };
  auto listed = uids_of(false);
  EXPECT_EQ(listed.size(), 30u);
  // Vectors compare element by element, so the order of the friends has to match too.
  EXPECT_EQ(uids_of(true), listed);
}

}  // namespace
}  // namespace simtest
