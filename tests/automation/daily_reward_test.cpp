// The daily login reward against scripted game replies: the page it fills, the claims and their
// bodies, the totals and the automatic claim by keyword on the manual clock.
#include <gtest/gtest.h>

#include "automation/daily_reward.h"
#include "automation/play_state.h"
#include "automation/reward_page.h"
#include "core/json_text.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

// One shape per plain reward. The unused members are present as null, as opposed to left out, so a
// caption has to skip nulls and not just look for the key.
constexpr const char* kFuel = R"({"id":"%","item":null,"cash":null,"exp":null,"wc":1})";
constexpr const char* kCash = R"({"id":"%","item":null,"cash":"500","exp":null,"wc":null})";
constexpr const char* kExp = R"({"id":"%","item":null,"cash":null,"exp":"20","wc":null})";

// An offered item of kind `shape` with id `id` in place of its "%" (a shape without one keeps its own id).
std::string item(const char* shape, int id) {
  // Just the first "%" is replaced, which is enough because a shape holds one id at most.
  std::string text = shape;
  if (const auto mark = text.find('%'); mark != std::string::npos) text.replace(mark, 1, std::to_string(id));
  return text;
}

// A getDailyConLoginData reply offering `items` (shapes, ids from 1) with `claims` to take.
std::string offer(int claims, const std::vector<const char*>& items) {
  std::string list;
  // Ids follow the position, so the item on button 3 has id "4". The tests rely on this offset of
  // one when they compare buttons with claimed ids.
  for (std::size_t i = 0; i < items.size(); ++i) list += (i == 0 ? "" : ",") + item(items[i], static_cast<int>(i) + 1);
  return R"({"res":0,"conLoginDay":"3","canGetNum":)" + std::to_string(claims) + R"(,"giveItems":[)" + list + "]}";
}

// Id "3" exists both as a car and as an industry, so a caption test can tell which table was
// searched. The car with id "3" sits at index 1, which also tells a lookup by id from one by
// index.
DefinitionTables definitions() {
  DefinitionTables tables;
  tables.car_defs.resize(2);
  tables.car_defs[0].id = "1";
  tables.car_defs[0].name = "小火车";
  tables.car_defs[1].id = "3";
  tables.car_defs[1].name = "蒸汽机车";
  tables.industry_node_defs.resize(1);
  tables.industry_node_defs[0].id = "3";
  tables.industry_node_defs[0].name = "面包店";
  return tables;
}

class DailyRewardTest : public testing_support::LoopbackGameFixture {
 protected:
  DailyRewardTest() { account.player().data.tok = "T"; }

  std::vector<std::string> gift_ids() {
    std::vector<std::string> ids;
    for (const auto& request : requests("/traindb/getDailyConLoginGift")) {
      // The search text includes the quote before id, so it does not stop inside "openid". It is
      // six characters long, and one character is read after it, so this works for ids of a single
      // digit.
      ids.push_back(request.body.substr(request.body.find("\"id\":\"") + 6, 1));
    }
    return ids;
  }

  std::vector<std::string> captions() {
    std::vector<std::string> shown;
    // Empty captions are kept, so an expected list has an entry for each of the nine buttons.
    for (int i = 0; i < RewardPage::kButtons; ++i) shown.push_back(page.button(i).caption.toStdString());
    return shown;
  }

  DefinitionTables tables = definitions();
  PlayState state;
  RewardPage page;
  // The reward is built from the tables, state and page above it, so it has to stay declared after
  // them: members are initialized in declaration order.
  DailyReward reward{game, account.player().data, tables, state, page, account.events()};
  // With default settings an offer waits for clicks; the first page test checks that no automatic
  // button is chosen.
  RewardClaimSettings by_hand;
};

TEST(RewardCaption, TheLastMemberThatIsPresentNamesTheItem) {
  const DefinitionTables tables = definitions();
  struct Case {
    const char* item;
    const char* caption;
  };
  // Cash gives way to exp, and both give way to wc. In {"cash":"5","exp":"7"} the caption is
  // therefore "x7 XP". A wc of 0 still counts as present, amounts and ids may be text or numbers,
  // pt picks the table (1 cars, 2 industries), and an unknown pid such as 99 gives an empty
  // caption.
  const Case cases[] = {
      {R"({"item":null,"cash":"500","exp":null,"wc":null})", "x500 金币"},
      {R"({"cash":500})", "x500 金币"},
      {R"({"exp":"20"})", "x20 XP"},
      {R"({"cash":"5","exp":"7"})", "x7 XP"},
      {R"({"item":{"pt":1,"pid":"1"},"cash":"5","exp":"7","wc":1})", "x1 极速燃油"},
      {R"({"wc":0})", "x1 极速燃油"},
      {R"({"item":{"pt":1,"pid":"3"}})", "蒸汽机车"},
      {R"({"item":{"pt":"1","pid":3}})", "蒸汽机车"},
      {R"({"item":{"pt":2,"pid":"3"}})", "面包店"},
      {R"({"item":{"pt":1,"pid":"99"}})", ""},
      {R"({"item":null,"cash":null,"exp":null,"wc":null})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(reward_caption(*parse_json(c.item), tables), c.caption) << c.item;
}

TEST_F(DailyRewardTest, TheOfferFillsThePageAndTheLastClaimReturnsToTheFirstPage) {
  // Five items for nine buttons, with two claims to take. The fourth shape brings its own id,
  // which equals the one its position would give.
  queue_game_reply(offer(2, {kCash, kExp, kFuel, R"({"id":"4","item":{"pt":1,"pid":"3"}})", kCash}));
  reward.fetch_daily_login_data(by_hand);

  const auto fetched = requests("/traindb/getDailyConLoginData");
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].body, R"({"fbtok":"a|b|c","openkey":"KEY0","tok":"T","openid":"OID"})");
  EXPECT_EQ(state.current_page(), PlayState::kRewardPage);
  EXPECT_EQ(page.days_text(), QStringLiteral("你已经连续登录了 【 3 】 天\r\n7天后可以额外获得:"));
  EXPECT_EQ(page.claims_text(), QStringLiteral("可以选择获得数量:2"));
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"x500 金币", "x20 XP", "x1 极速燃油", "蒸汽机车", "x500 金币", "", "", "", ""}));
  EXPECT_EQ(page.button(3).item_id, QStringLiteral("4"));
  EXPECT_EQ(page.auto_claim_button(), RewardPage::kNoButton);

  // Emitting the signal directly claims just as click() does further down, so the claim hangs on
  // the signal and not on the way it was raised.
  emit page.button_clicked(3);
  EXPECT_EQ(page.claims_left(), 1);
  EXPECT_EQ(state.current_page(), PlayState::kRewardPage);
  // A claimed button stays enabled while claims are left, so the same item can be taken again.
  EXPECT_TRUE(page.button(3).enabled);
  page.click(0);
  EXPECT_EQ(page.claims_left(), 0);
  EXPECT_EQ(page.claims_text(), QStringLiteral("可以选择获得数量:0"));
  EXPECT_EQ(state.current_page(), PlayState::kFirstPage);
  for (int i = 0; i < RewardPage::kButtons; ++i) EXPECT_FALSE(page.button(i).enabled) << i;

  emit page.button_clicked(1);  // a disabled button takes no click
  const auto claims = requests("/traindb/getDailyConLoginGift");
  ASSERT_EQ(claims.size(), 2u);
  // The body is compared as text, so the order of its members counts too, and it differs from the
  // order in the fetch request above.
  EXPECT_EQ(claims[0].body, R"({"tok":"T","id":"4","openkey":"KEY0","fbtok":"a|b|c","openid":"OID"})");
  EXPECT_EQ(gift_ids(), (std::vector<std::string>{"4", "1"}));
  EXPECT_EQ(page.claims_left(), 0);
}

TEST_F(DailyRewardTest, AnAcceptedClaimAddsWhatItGaveToTheTotalsAndIsLogged) {
  struct Case {
    const char* what;
    const char* item;
    const char* reply;
    QString exp_total;
    QString coins_total;
    std::vector<std::string> lines;
  };
  // The rows share one state, so their order matters and the totals carry over. Coins rise by the
  // 500 of the offered item, not by the 1500 in the reply, and the reply's exp of 10 leaves the
  // other total at "-". The refused row keeps 20 and 500 from the rows before.
  const Case cases[] = {
      {"coins", kCash, R"({"res":0,"id":"1","cash":1500,"exp":10})", "-", "500", {"连续登录获得:x500 金币"}},
      {"experience", kExp, R"({"res":0,"id":"1"})", "20", "500", {"连续登录获得:x20 XP"}},
      {"fuel", kFuel, R"({"res":0,"id":"1"})", "20", "500", {"连续登录获得:x1 极速燃油"}},
      {"refused", kCash, R"({"res":6,"msg":"no"})", "20", "500", {}},
  };
  for (const Case& c : cases) {
    // The log grows over all rows, so just the lines added after this count belong to the current
    // one.
    const std::size_t lines_before = log_lines().size();
    queue_game_reply(offer(5, {c.item}));
    reward.fetch_daily_login_data(by_hand);
    queue_game_reply(c.reply);
    page.click(0);
    EXPECT_EQ(page.claims_left(), 4) << c.what;  // used up, accepted or not
    EXPECT_EQ(state.exp_total_text(), c.exp_total) << c.what;
    EXPECT_EQ(state.coins_total_text(), c.coins_total) << c.what;
    const auto lines = log_lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(lines_before), lines.end()), c.lines)
        << c.what;
  }
}

TEST_F(DailyRewardTest, AnOfferWithoutClaimsLeavesThePageAlone) {
  // Nothing left to take, a refusal that still names two claims, an empty body and a body that is
  // not JSON all have to end the same way. The automatic claim is switched on so that a wrongly
  // accepted offer would also try to press a button.
  for (const char* reply : {R"({"res":0,"conLoginDay":3,"canGetNum":0,"giveItems":[]})",
                            R"({"res":1,"conLoginDay":3,"canGetNum":2,"giveItems":[]})", "", "<html>"}) {
    queue_game_reply(reply);
    reward.fetch_daily_login_data(RewardClaimSettings{true, "极速燃油"});
    EXPECT_EQ(state.current_page(), PlayState::kFirstPage) << reply;
    EXPECT_EQ(page.claims_left(), 0) << reply;
    EXPECT_EQ(page.claims_text(), QString()) << reply;
  }
}

TEST_F(DailyRewardTest, TheAutomaticClaimPressesTheLastMatchingButtonOnceASecond) {
  std::vector<std::pair<int, int64_t>> clicks;  // button, ms
  QObject::connect(&page, &RewardPage::button_clicked,
                   [&](int button) { clicks.emplace_back(button, clock.now_ms()); });
  // Fuel is on buttons 1 and 3, and the later one wins. Its id is "4", claimed twice because two
  // claims are offered.
  queue_game_reply(offer(2, {kCash, kFuel, kExp, kFuel, kCash}));
  const int64_t start = clock.now_ms();
  reward.fetch_daily_login_data(RewardClaimSettings{true, "极速燃油"});

  EXPECT_EQ(page.auto_claim_button(), 3);
  // The test does not advance the clock itself, so the second between the two clicks passes inside
  // fetch_daily_login_data, which returns after the last claim.
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int64_t>>{{3, start}, {3, start + 1000}}));
  EXPECT_EQ(gift_ids(), (std::vector<std::string>{"4", "4"}));
  EXPECT_EQ(state.current_page(), PlayState::kFirstPage);
}

TEST_F(DailyRewardTest, TheAutomaticClaimEndsWhenNoShownButtonMatchesTheKeyword) {
  struct Case {
    const char* what;
    std::vector<const char*> items;
    RewardClaimSettings settings;
  };
  // Keep the ten-item row before the single-item one, because the check after the loop reads a
  // caption it left on the page.
  const Case cases[] = {
      {"no caption matches", {kCash, kExp}, {true, "极速燃油"}},
      {"only the tenth item would",
       {kCash, kCash, kCash, kCash, kCash, kCash, kCash, kCash, kExp, kFuel},
       {true, "极速燃油"}},
      {"automatic claim off", {kFuel}, {false, "极速燃油"}},
  };
  for (const Case& c : cases) {
    queue_game_reply(offer(2, c.items));
    reward.fetch_daily_login_data(c.settings);
    EXPECT_EQ(page.auto_claim_button(), RewardPage::kNoButton) << c.what;
    EXPECT_TRUE(requests("/traindb/getDailyConLoginGift").empty()) << c.what;
    EXPECT_EQ(page.claims_left(), 2) << c.what;
    EXPECT_EQ(state.current_page(), PlayState::kRewardPage) << c.what;
  }
  // The last row offered one item, so this caption dates from the row before: a shorter offer
  // leaves the buttons beyond its items as they were.
  EXPECT_EQ(page.button(8).caption, QStringLiteral("x20 XP"));  // the ninth item of the ten
}

}  // namespace
}  // namespace railmate
