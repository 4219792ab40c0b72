#include "secret_keyring.h"

#include "core/clock.h"
#include "core/program_module.h"

#include <QFileInfo>
#include <QString>

#include <cstdlib>

namespace railmate {
namespace {

constexpr const char* kModuleFile = "railmate-secret-service.so";
constexpr const char* kFactory = "railmate_secret_service_keyring";

// Without a session bus the Secret Service cannot exist; asking would only wait or fail slowly.
bool session_bus_reachable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return runtime_dir != nullptr && *runtime_dir != '\0' && QFileInfo::exists(QString::fromUtf8(runtime_dir) + "/bus");
}

}  // namespace

SystemKeyring::SystemKeyring(Clock& clock) : clock_(clock) {}

SystemKeyring::~SystemKeyring() = default;  // the module stays loaded: Qt may still hold its objects

SecretKeyring* SystemKeyring::service() {
  if (tried_loading_) return service_.get();
  if (!session_bus_reachable()) return nullptr;
  tried_loading_ = true;
  // Beside the program; a build without keyring support has no module and keeps no passwords there.
  using Factory = SecretKeyring* (*)(Clock*);
  if (auto factory = reinterpret_cast<Factory>(program_module_function(kModuleFile, kFactory))) {
    service_.reset(factory(&clock_));
  }
  return service_.get();
}

std::optional<std::string> SystemKeyring::read(const std::string& account) {
  SecretKeyring* keyring = service();
  return keyring ? keyring->read(account) : std::nullopt;
}

bool SystemKeyring::write(const std::string& account, const std::string& password) {
  SecretKeyring* keyring = service();
  return keyring && keyring->write(account, password);
}

}  // namespace railmate
