/*
 * Turns a text file of account numbers into a list in one pass, stopping at the first entry that
 * is_qq_account refuses.
 */
#include "accounts_file.h"

#include "login/qq_login.h"

#include <fstream>

namespace railmate {

std::vector<std::string> read_accounts_file(const std::filesystem::path& file, std::string& error) {
  std::vector<std::string> accounts;
  std::ifstream in(file);
  if (!in) {
    error = "--accounts: cannot read " + file.string();
    return accounts;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string qq = line.substr(0, line.find('#'));
    const auto first = qq.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    // The last kept character surely exists, since first was found; "\r" is in the set so that
    // CRLF files give the same numbers.
    qq = qq.substr(first, qq.find_last_not_of(" \t\r") - first + 1);
    if (!is_qq_account(qq)) {
      error = "--accounts: line " + std::to_string(number) + " of " + file.string() + " is no QQ number: " + qq;
      return accounts;
    }
    accounts.push_back(qq);
  }
  if (accounts.empty()) error = "--accounts: " + file.string() + " names no QQ number";
  return accounts;
}

}  // namespace railmate
