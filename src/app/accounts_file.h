#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace railmate {

// The QQ numbers of an --accounts file: one a line; "#" starts a comment; blank lines and spaces
// around a number are ignored. `error` says what is wrong (the file, or a line that is no QQ
// number, with its line number); the accounts read so far are returned then.
std::vector<std::string> read_accounts_file(const std::filesystem::path& file, std::string& error);

}  // namespace railmate
