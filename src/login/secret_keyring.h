#pragma once

#include <optional>
#include <string>

namespace railmate {

// Passwords kept by the desktop's Secret Service. Each call gives up at once when no session
// bus is reachable, and within a few seconds when the service does not answer.
class SecretKeyring {
 public:
  virtual ~SecretKeyring() = default;
  // nullopt when the keyring holds nothing for the account or cannot be reached.
  virtual std::optional<std::string> read(const std::string& account) = 0;
  // False when the password could not be stored.
  virtual bool write(const std::string& account, const std::string& password) = 0;
};

// The system keyring when this build has keyring support and a session bus exists; otherwise
// a keyring that holds nothing and stores nothing.
class SystemKeyring final : public SecretKeyring {
 public:
  std::optional<std::string> read(const std::string& account) override;
  bool write(const std::string& account, const std::string& password) override;
};

}  // namespace railmate
