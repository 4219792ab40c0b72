#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

enum class SiteChoice { Qzone, Alumni, Both };

struct HeadlessOptions {
  std::string qq;
  std::optional<std::filesystem::path> config_file;
  SiteChoice site = SiteChoice::Qzone;
  bool route_management = true;
  std::optional<int> duration_seconds;  // bounds the automatic play
  bool demo = false;                     // against a simulator of its own, demo account by default
};

struct CommandLine {
  enum class Action { Run, Help, Error };
  Action action = Action::Error;
  HeadlessOptions options;
  std::string error;  // for Action::Error
};

// Reads the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string help_text();

}  // namespace railmate
