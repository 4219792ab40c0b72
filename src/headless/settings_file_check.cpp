/*
 * Examines the link itself, then its target, and opens the file only last, so that the specific
 * reasons win over a plain read failure.
 */
#include "settings_file_check.h"

#include <fstream>
#include <system_error>

namespace railmate {

std::optional<std::string> unusable_settings_file(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status link = fs::symlink_status(file, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    return error.message();
  }
  if (!fs::exists(link)) return std::nullopt;
  const fs::file_status target = fs::status(file, error);
  // A loop of links ends here with the system's text; a dangling link goes on to its own message.
  if (error && error != std::errc::no_such_file_or_directory) return error.message();
  if (fs::is_symlink(link) && !fs::exists(target)) return "it is a symbolic link to nothing";
  if (fs::is_directory(target)) return "it is a directory";
  if (!std::ifstream(file, std::ios::binary).is_open()) return "it cannot be read";
  return std::nullopt;
}

}  // namespace railmate
