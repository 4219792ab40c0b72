#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
};

}  // namespace railmate
