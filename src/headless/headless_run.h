#pragma once

#include "headless_options.h"

#include <filesystem>
#include <iosfwd>

namespace railmate {

class Terminal;

// Where the run finds what it does not take from the command line.
struct HeadlessEnvironment {
  std::filesystem::path executable_dir;
  std::filesystem::path hosts_file;
  std::filesystem::path picture_dir;
  std::optional<std::string> password;  // from RAILMATE_PASSWORD
};

// Start notices, login, then the game session up to the player data. Log lines go to `out`,
// everything else to `err`. Returns the process exit code.
int run_headless(const HeadlessOptions& options, const HeadlessEnvironment& environment, Terminal& terminal,
                 std::ostream& out, std::ostream& err);

}  // namespace railmate
