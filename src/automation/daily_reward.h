#pragma once

#include <QMetaObject>

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

class GameClient;
class PlayEvents;
class PlayState;
class RewardPage;
struct DefinitionTables;
struct PlayerData;

// The settings the automatic claim follows: 自动领取奖品 and 自动领取奖品关键字.
struct RewardClaimSettings {
  bool auto_claim = false;
  std::string keyword;
};

// One of today's rewards as its button shows it.
struct OfferedReward {
  std::string caption;  // reward_caption
  std::string item_id;  // what a claim of it sends
};

// Today's offer of the daily login reward.
struct DailyOffer {
  int32_t claims = 0;                  // canGetNum, above 0
  std::string days;                    // conLoginDay as the reply writes it
  std::vector<OfferedReward> rewards;  // giveItems, the first nine
};

// The offer in a getDailyConLoginData reply; nullopt when it is no JSON, refused, or leaves no
// claim.
std::optional<DailyOffer> read_daily_offer(std::string_view reply, const DefinitionTables& definitions);

// The daily login reward on the page 连续登录: what the game offers today on the nine buttons,
// a claim per click (from the front-end or the automatic claim), the totals of what was won, an
// event for each claim the game took.
// Connects the page's clicks to claim_daily_reward for its own life; everything it refers to
// must outlive it.
class DailyReward {
 public:
  DailyReward(GameClient& game, const PlayerData& player, const DefinitionTables& definitions, PlayState& state,
              RewardPage& page, PlayEvents& events);
  ~DailyReward();
  DailyReward(const DailyReward&) = delete;
  DailyReward& operator=(const DailyReward&) = delete;

  // Asks the game for today's offer; when claims are left, shows the page with the offer and,
  // with auto_claim on, clicks the button the keyword chose once a second until no claim is
  // left. The automatic claim ends at once when no button matched the keyword (or the one
  // that did can no longer be pressed), leaving the page to the person.
  void fetch_daily_login_data(const RewardClaimSettings& settings);

  // Shows an offered reward on button `button` (0 … 8): caption and item id; with auto_claim
  // on, a caption that contains the keyword makes it the button the automatic claim presses.
  void fill_reward_button(const OfferedReward& reward, int button, const RewardClaimSettings& settings);

  // A click on button `button`: uses up one claim whatever the game answers; the last one
  // returns to the first page and disables the buttons. A disabled button takes no click.
  void claim_daily_reward(int button);

 private:
  void run_automatic_claim();

  GameClient& game_;
  const PlayerData& player_;
  const DefinitionTables& definitions_;
  PlayState& state_;
  RewardPage& page_;
  PlayEvents& events_;
  QMetaObject::Connection clicks_;
};

// What an offered item gives, as its button shows it: the car or building named by item (pt 1 a
// car), replaced by "x… 金币" for cash, by "x… XP" for exp and by "x1 极速燃油" for wc; a null
// member counts as absent.
std::string reward_caption(const boost::json::value& item, const DefinitionTables& definitions);

}  // namespace railmate
