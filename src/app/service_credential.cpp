/*
 * Reads the service password from the credentials directory named in the environment, dropping the
 * line breaks at its end.
 */
#include "service_credential.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace railmate {

std::optional<std::string> service_credential_password() {
  const char* directory = std::getenv("CREDENTIALS_DIRECTORY");
  if (directory == nullptr) return std::nullopt;
  std::ifstream file(std::filesystem::path(directory) / "password", std::ios::binary);
  // A file that cannot be opened reads as empty and so ends as nullopt below.
  std::string password((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  if (password.empty()) return std::nullopt;
  return password;
}

}  // namespace railmate
