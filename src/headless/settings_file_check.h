#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace railmate {

// Why a settings file named on the command line cannot be used (a directory, unreadable, a
// symbolic link to nothing or a loop of links), or nullopt when it can. A file that does not
// exist yet is usable: the first save creates it.
std::optional<std::string> unusable_settings_file(const std::filesystem::path& file);

}  // namespace railmate
