#include "vip_gift.h"

#include "core/activity_log.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "session/game_client.h"
#include "session/player_data.h"

namespace railmate {

namespace {

struct GiftLine {
  const char* member;
  const char* before;
  const char* after;
};

constexpr GiftLine kGiftLines[] = {
    {"exp", "领取特权:获得经验+", "EXP"},
    {"cash", "领取特权:获得金币+", ""},
    {"lc", "领取特权:未知东西 +", ""},
    {"wc", "领取特权:x", " 极速燃油"},
};

}  // namespace

void claim_vip_gift(GameClient& game, const PlayerData& player) {
  const std::string tok = player.tok;
  GameRequest request;
  request.name = "GiftBoxSend";
  request.transport = GameTransport::Bytes;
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
  for (const GiftLine& line : kGiftLines) {
    // The value is logged as the game wrote it.
    const std::string value = json_text_of(json_member(gifts, line.member));
    if (text_to_int(value) > 0) game.log().log_line(line.before + value + line.after);
  }
}

}  // namespace railmate
