#include "core/state_dir.h"

#include <cstdlib>

namespace railmate {

std::filesystem::path state_dir() {
  // Relative values are to be ignored, as for every XDG base directory.
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home != nullptr && std::filesystem::path(state_home).is_absolute()) {
    return std::filesystem::path(state_home) / "railmate";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "state" / "railmate";
}

}  // namespace railmate
