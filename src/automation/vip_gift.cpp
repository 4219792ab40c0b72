/*
 * Claims the VIP gift box with one request and announces each gift found in the reply as its own
 * reward. The table below drives the wording and decides which amount field, if any, a gift fills.
 */
#include "vip_gift.h"

#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "play_events.h"
#include "session/game_client.h"
#include "session/player_data.h"

namespace railmate {

namespace {

// How each gift is worded, and whether it counts as experience or coins.
struct GiftWords {
  const char* member;
  const char* before;
  const char* after;
  // Null for gifts that are neither experience nor coins: they are announced by caption alone.
  int64_t RewardClaimed::*amount;
};

constexpr GiftWords kGifts[] = {
    {"exp", "获得经验+", "EXP", &RewardClaimed::exp},
    {"cash", "获得金币+", "", &RewardClaimed::coins},
    {"lc", "未知东西 +", "", nullptr},
    {"wc", "x", " 极速燃油", nullptr},
};

}  // namespace

void claim_vip_gift(GameClient& game, const PlayerData& player, PlayEvents& events) {
  const std::string tok = player.tok;
  GameRequest request;
  request.name = "GiftBoxSend";
  request.transport = GameTransport::Bytes;
  // tok is captured by reference to the local copy above, which outlives the post.
  request.body = [&tok](const Session& s) {
    return RequestBody()
        .string("tok", tok)
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .string("vipgift", "qq")
        .string("fbtok", s.fbtok);
  };
  const auto reply = parse_json(utf8_to_local(game.post_once(request)));
  if (!reply || json_text_of(json_member(&*reply, "res")) != "0") return;
  const boost::json::value* gifts = json_member(&*reply, "gifts");
  for (const GiftWords& gift : kGifts) {
    // The value is worded as the game wrote it.
    const std::string value = json_text_of(json_member(gifts, gift.member));
    // Gifts that do not read as a positive number are passed over without an event.
    if (text_to_int(value) <= 0) continue;
    // An exp of 50 gives "获得经验+50EXP" with exp 50; a wc of 3 gives "x3 极速燃油" with both amounts 0.
    RewardClaimed claimed{.source = RewardSource::VipGift, .caption = gift.before + value + gift.after, .exp = 0, .coins = 0};
    if (gift.amount != nullptr) claimed.*gift.amount = text_to_int(value);
    emit events.reward_claimed(claimed);
  }
}

}  // namespace railmate
