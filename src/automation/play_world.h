#pragma once

#include <string>
#include <vector>

#include "core/settings.h"

namespace railmate {

class GameClient;
class PlayEvents;
class PlayState;
class PlayerSummary;
struct CollectionsState;
struct DefinitionTables;
struct GameTables;
struct HouseRecord;
struct PlayerState;
struct TrainList;

// How much of the session the start sequence renews.
enum class SessionStartKind {
  Full,     // new credentials first
  Partial,  // keeps the credentials, reloads the game data
};

// The state the hang-up plays on; owned by the engine, which keeps it alive longer than the loop.
struct PlayWorld {
  GameClient& game;
  PlayerState& player;
  const DefinitionTables& definitions;
  TrainList& trains;
  std::vector<HouseRecord>& houses;
  GameTables& tables;
  CollectionsState& collections;
  PlayState& state;
  PlayerSummary& summary;
  PlayEvents& events;
};

// What the loop asks of the program around it: the parts that know the whole session, the
// settings and the person at the front-end.
class HangupHost {
 public:
  virtual ~HangupHost() = default;

  // The account's settings as they stand now (the settings page may change them while playing).
  virtual Settings settings() const = 0;
  virtual void start_game_session(SessionStartKind kind) = 0;
  virtual void check_route_requests() = 0;
  // The collection data, every 1800 s of running time.
  virtual void refresh_collections() = 0;
  // Player data again, the house list while houses were upgraded, the train list without
  // fetching details, and the tables.
  virtual void reload_player_and_tables() = 0;
  virtual void refresh_tables() = 0;
  // Whether every browser box that shows the maker's pages still has its window (true when the
  // front-end has none).
  virtual bool browser_boxes_alive() const = 0;
  // A Yes/No question to the person; true for Yes.
  virtual bool ask_yes_no(const std::string& question) = 0;
  virtual void save_safe_mode(bool on) = 0;
  virtual void end_program(int exit_code) = 0;
  // Runs the program's own executable again with the same arguments and ends this one.
  virtual void restart_program() = 0;
};

}  // namespace railmate
