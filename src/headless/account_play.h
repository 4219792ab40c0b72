#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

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

// Logs `accounts` in on `engine` one after another and plays them until the engine's stop (or
// until none plays any more), then closes them and tells each one's summary on `err`. Log lines
// go to `out`, after "[QQ] " when `prefixed`; a lone unprefixed account that cannot log in
// ends at once. Returns the highest exit code of the engine and the accounts.
int play_accounts(Engine& engine, FrontEnd& front_end, const std::vector<std::string>& accounts, bool prefixed,
                  const HeadlessPlay& play, std::ostream& out, std::ostream& err);

// A password kept only scrambled is said on `err`, one line at a time (other threads may write
// there too).
void tell_kept_obfuscated(SavedPasswords& passwords, std::ostream& err);

}  // namespace railmate
