#pragma once

namespace railmate {

// The program's exit codes. With several accounts the program exits with the highest one any
// account ended with.
inline constexpr int kExitOk = 0;
inline constexpr int kExitGameDataMissing = 1;  // the player data could not be read
inline constexpr int kExitUsage = 2;            // the command line, the settings file or a missing password
inline constexpr int kExitLoginFailed = 3;
// Ended by a rule: a blocked account, the hosts check, a missing login cookie, maintenance declined.
inline constexpr int kExitEndedByRule = 4;

}  // namespace railmate
