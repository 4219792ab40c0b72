#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace railmate {

class Engine;
class FrontEnd;
class SavedPasswords;
class Terminal;
struct HeadlessEnvironment;
struct HeadlessOptions;

// What the play of each account takes from its run.
struct HeadlessPlay {
  const HeadlessOptions& options;
  const HeadlessEnvironment& environment;
  Terminal& terminal;
  int64_t started_ms = 0;                  // on the engines' clock, for the summaries
  std::function<void()> after_login = {};  // after each account's login, whatever its outcome
};

// Logs `qq` in on `engine` and plays it until the engine's stop (or until it plays no more),
// then closes it and tells its summary on `err`. Its log lines go to `out` after `prefix` (the
// "[QQ] " of a run with several accounts). A lone account (empty `prefix`) that cannot log in
// ends at once with its login's exit code; otherwise returns the higher exit code of the engine
// and the account.
int play_account(Engine& engine, FrontEnd& front_end, const std::string& qq, const std::string& prefix,
                 const HeadlessPlay& play, std::ostream& out, std::ostream& err);

// A password kept only scrambled is said on `err`, one line at a time (other threads may write
// there too).
void tell_kept_obfuscated(SavedPasswords& passwords, std::ostream& err);

}  // namespace railmate
