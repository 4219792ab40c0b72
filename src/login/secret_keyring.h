#pragma once

#include <memory>
#include <optional>
#include <string>

namespace railmate {

class Clock;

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
// a keyring that holds nothing and stores nothing. The keyring library and D-Bus are loaded at
// the first call that can use them, never at start; waits for an answer go through `clock`.
class SystemKeyring final : public SecretKeyring {
 public:
  explicit SystemKeyring(Clock& clock);
  ~SystemKeyring() override;
  SystemKeyring(const SystemKeyring&) = delete;
  SystemKeyring& operator=(const SystemKeyring&) = delete;

  std::optional<std::string> read(const std::string& account) override;
  bool write(const std::string& account, const std::string& password) override;

 private:
  SecretKeyring* service();  // loads the module once; nullptr without one

  Clock& clock_;
  bool tried_loading_ = false;
  std::unique_ptr<SecretKeyring> service_;
};

}  // namespace railmate
