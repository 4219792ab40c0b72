#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/route_management/delete_rules.h"

namespace railmate {

enum class SiteChoice { Qzone, Alumni, Both };

// What the command line asks of a headless run.
struct HeadlessOptions {
  std::vector<std::string> accounts;  // --qq, in order; several play side by side
  std::optional<std::filesystem::path> config_file;
  SiteChoice site = SiteChoice::Qzone;
  bool route_management = true;
  std::optional<int> duration_seconds;  // bounds the automatic play
  bool demo = false;                    // against a simulator of its own, demo account by default
  bool save_password = true;            // keep the password of a successful login for the next run
  std::optional<DeleteRules> leave_routes;  // once the session plays: leave the routes these rules allow
  bool mid_autumn = false;                  // once the session plays: ask every rabbit, then mix mooncakes
  bool log_file = true;                 // the activity log also goes to a file
  std::optional<std::filesystem::path> log_file_path;  // --log-file; default under $XDG_STATE_HOME
  bool statistics = true;               // hourly counts into the statistics database
};

}  // namespace railmate
