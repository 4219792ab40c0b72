#pragma once

namespace railmate {

class GameClient;
class PlayEvents;
struct PlayerData;

// Asks the game for the QQ VIP gift box and tells what it held, one event per gift: experience,
// coins, the unknown lc and fuel, each only when above 0. Silent when the game does not answer with res 0 exactly
// (a string "0" is refused too). The caller asks only for a yearly VIP.
void claim_vip_gift(GameClient& game, const PlayerData& player, PlayEvents& events);

}  // namespace railmate
