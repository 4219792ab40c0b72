#pragma once

#include "headless_options.h"

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

namespace railmate {

class Terminal;

// Where the run finds what it does not take from the command line.
struct HeadlessEnvironment {
  std::filesystem::path executable_dir;
  std::filesystem::path hosts_file;
  std::filesystem::path picture_dir;
  std::optional<std::string> password;                   // from RAILMATE_PASSWORD
  std::map<std::string, std::string> account_passwords;  // from RAILMATE_PASSWORD_<QQ>, by QQ number
};

// Start notices, then for each account its login and session, playing side by side (each on a
// thread of its own when there are several) until --duration, a signal or the accounts' ends.
// Log lines go to `out` (after "[QQ] " when several accounts play), everything else to `err`.
// Returns the process exit code: the highest any account ended with.
int run_headless(const HeadlessOptions& options, const HeadlessEnvironment& environment, Terminal& terminal,
                 std::ostream& out, std::ostream& err);

}  // namespace railmate
