#pragma once

#include "engine/statistics/statistics_report.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

// The commands that print something and exit without playing: --stats and --notify-test.
struct ToolCommand {
  enum class Kind { Stats, NotifyTest };
  Kind kind = Kind::Stats;
  StatisticsQuery stats;
  std::optional<std::filesystem::path> config_file;  // --notify-test
};

// nullopt when the arguments ask for neither; else the command, or the usage error in `error`.
std::optional<ToolCommand> parse_tool_command(const std::vector<std::string>& arguments, std::string& error);

// Runs the command and returns the process's exit code.
int run_tool_command(const ToolCommand& command, const std::filesystem::path& executable_dir);

}  // namespace railmate
