#pragma once

#include <string>
#include <vector>

#include "headless/headless_options.h"

namespace railmate {

struct CommandLine {
  enum class Action { Run, Help, Error };
  Action action = Action::Error;
  bool gui = false;  // windows; otherwise the headless front-end
  HeadlessOptions options;
  std::string error;  // for Action::Error
};

// Reads the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string help_text();

}  // namespace railmate
