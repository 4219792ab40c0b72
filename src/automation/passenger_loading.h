#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/collection_kind.h"
#include "game/house_record.h"
#include "session/game_api.h"
#include "session/player_data.h"

namespace railmate {

class GameClient;
class PlayEvents;
struct CollectionsState;
struct PlayerState;

// What the settings page says about loading.
struct LoadingSwitches {
  bool optimise_passengers = false;  // 优化乘客: half the passengers drawn among the wanted kinds
  bool gather_cards = false;         // 城市之家 or 动物乐园
};

// Moves passengers from the houses to the platform through the game (safe mode) and gathers
// collection cards for the wanted ones on the platform; each card is told as an event.
class PassengerLoader {
 public:
  PassengerLoader(GameClient& game, PlayerState& player, CollectionsState& collections, PlayEvents& events,
                  uint32_t seed = std::random_device{}());

  // One house's ready passengers onto the platform, each with a signed PlatformUpdate and an
  // IndustriesUpdate of the house's harvest points (kept in `house`), then the cards. False when
  // the platform already held more than it can (nothing is sent then), and when a harvest or
  // card reply could not be read: the loading stops there after a pause.
  bool load_passengers(HouseRecord& house, const LoadingSwitches& switches);

  // Rejected PlatformUpdates in a row; the first two resynchronise sec and the platform from
  // MyDataList.
  int32_t load_error_count() const { return load_error_count_; }

  // Called from the third rejection in a row on, with the count: the session start sequence
  // (3, 4) and the restart of the program (5 and more) belong to the hang-up loop.
  std::function<void(int32_t load_error_count)> on_repeated_rejection;
  // Status-bar part 3.
  std::function<void(const std::string& text)> show_status;
  // A resynchronisation read the player data: the game now counts ready passengers from the
  // harvest times it showed, so the owner of the house list takes them.
  std::function<void(const std::vector<Building>& buildings)> on_buildings_shown;

 private:
  int32_t pick_code(const HouseRecord& house, bool optimise);
  bool offer_platform(std::vector<std::string>& offered);
  void rejected(std::vector<std::string>& offered);
  bool resync_platform();
  void pause_after_broken_reply();
  bool gather_cards(std::vector<std::string>& offered);

  GameClient& game_;
  PlayerState& player_;
  CollectionsState& collections_;
  PlayEvents& events_;
  std::mt19937 random_;
  int32_t load_error_count_ = 0;
};

// Outside safe mode: fills the platform of the program's copy up to `capacity` with passengers
// of random houses; nothing is sent. Houses without cargo ids give none.
void fill_platform_fast(int32_t capacity, const std::vector<HouseRecord>& houses, PlayerData& player,
                        std::mt19937& random);

// The collecting power a card for `code` costs at least: its kind's tier for 城市之家, 动物乐园
// and 中国风, 0 otherwise.
int32_t passenger_cost(int32_t code);

// "[set] - [kind]" of the card for `code` ("[游戏图谱] - [未知]" for none); counts the card in
// `progress` and drops a kind that reached its goal from `wanted_codes`.
std::string card_text(int32_t code, std::vector<CollectionKind>& progress, std::string& wanted_codes);

GameRequest platform_update_request(std::string tok, std::vector<std::string> entries, std::string signal);
GameRequest harvest_points_request(std::string tok, int32_t building_id, int32_t harvest_points);
GameRequest cargo_map_request(std::string tok, int32_t code, std::string signal);

}  // namespace railmate
