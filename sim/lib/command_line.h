#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator.h"

namespace sim {

// railmate-sim's --help text.
extern const char* const kSimulatorUsage;

struct BadOption {
  std::string message;
};

// The options of railmate-sim's arguments (without the program name); nullopt for --help.
// Without options the world is the demo world. Throws BadOption.
std::optional<SimulatorOptions> parse_command_line(const std::vector<std::string_view>& arguments);

}  // namespace sim
