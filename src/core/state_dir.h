#pragma once

#include <filesystem>

namespace railmate {

// Where the program keeps what it records while it runs (log files, statistics):
// $XDG_STATE_HOME/railmate, ~/.local/state/railmate when that is unset or not absolute.
std::filesystem::path state_dir();

}  // namespace railmate
