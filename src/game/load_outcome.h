#pragma once

namespace railmate {

// How a load ended. The loader logs what the activity log shows; telling a person and ending
// the program is the engine's.
enum class LoadOutcome {
  Loaded,
  Failed,   // the reply was unusable; the state is kept as it was
  Blocked,  // the game has blocked the account
  Stopped,  // the stop was requested; nothing applied
};

}  // namespace railmate
