#include <algorithm>

#include "game/catalog.h"
#include "game/game_request.h"
#include "game/passenger_entry.h"

namespace sim {

namespace json = boost::json;

namespace {

struct Gift {
  int64_t cash = 0, exp = 0;
  bool fuel = false;
  int item_pt = 0, item_pid = 0;  // pt 1: a train kind, 2: a building
};

// What item k (1..9) of a day's offer gives; the offer changes from day to day.
Gift daily_gift(int k, int64_t day) {
  Gift gift;
  switch ((k + day) % 5) {
    case 0: gift.cash = 500 * k; break;
    case 1: gift.exp = 100 * k; break;
    case 2: gift.fuel = true; break;
    case 3:
      gift.item_pt = 1;
      gift.item_pid = car_kinds()[(k + day) % 4].id;
      break;
    default:
      gift.item_pt = 2;
      gift.item_pid = industry_levels()[(4 * k) % industry_levels().size()].id;
      break;
  }
  return gift;
}

json::object offered_json(int k, int64_t day) {
  Gift gift = daily_gift(k, day);
  json::value item = nullptr, cash = nullptr, exp = nullptr, wc = nullptr;
  if (gift.item_pt) item = json::object{{"pt", gift.item_pt}, {"pid", std::to_string(gift.item_pid)}};
  if (gift.cash) cash = std::to_string(gift.cash);
  if (gift.exp) exp = std::to_string(gift.exp);
  if (gift.fuel) wc = 1;
  return json::object{{"id", std::to_string(k)}, {"item", item}, {"cash", cash}, {"exp", exp}, {"wc", wc}};
}

// The first visit of a game day renews the offer; consecutive days count up.
void visit_today(DailyLogin& daily, int64_t today) {
  if (daily.last_day == today) return;
  daily.con_days = daily.last_day == today - 1 ? daily.con_days + 1 : 1;
  daily.last_day = today;
  daily.claims_left = std::min(3, 1 + daily.con_days / 3);
}

}  // namespace

json::object get_daily_con_login_data(GameRequest& request) {
  DailyLogin& daily = request.player.daily;
  visit_today(daily, request.player.pace.day(request.now));
  json::array items;
  for (int k = 1; k <= 9; ++k) items.push_back(offered_json(k, daily.last_day));
  return json::object{
      {"res", 0}, {"conLoginDay", daily.con_days}, {"canGetNum", daily.claims_left}, {"giveItems", std::move(items)}};
}

json::object get_daily_con_login_gift(GameRequest& request) {
  Player& player = request.player;
  DailyLogin& daily = player.daily;
  visit_today(daily, player.pace.day(request.now));
  auto k = whole_number(request.body.string("id"));
  if (!k || *k < 1 || *k > 9) throw Refusal{res::not_found, "no such gift"};
  // The same item may be taken again while claims are left: the client presses one button
  // once per remaining claim.
  if (daily.claims_left <= 0) throw Refusal{res::already_done, "no claims left today"};
  Gift gift = daily_gift(static_cast<int>(*k), daily.last_day);
  --daily.claims_left;
  player.cash += gift.cash;
  player.exp += gift.exp;
  return json::object{{"res", 0}, {"id", std::to_string(*k)}, {"cash", player.cash}, {"exp", player.exp}};
}

json::object gift_box_send(GameRequest& request) {
  Player& player = request.player;
  if (request.body.string("vipgift") != "qq") throw Refusal{res::bad_request, "bad member vipgift"};
  if (!player.is_vip || !player.is_year_vip) throw Refusal{res::refused, "the gift box is for yearly VIPs"};
  int64_t today = player.pace.day(request.now);
  // The client asks at every session start; a second ask of the day gets a plain no, which is
  // the game's answer and no fault of the client.
  if (player.vip_gift_day == today) return json::object{{"res", res::already_done}};
  player.vip_gift_day = today;
  int64_t exp = 50 * player.vip_level, cash = 1000 * player.vip_level;
  player.exp += exp;
  player.cash += cash;
  return json::object{{"res", 0}, {"gifts", json::object{{"exp", exp}, {"cash", cash}, {"lc", 0}, {"wc", 1}}}};
}

}  // namespace sim
