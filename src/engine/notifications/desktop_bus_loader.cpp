#include "engine/notifications/desktop_bus_loader.h"

#include "core/program_module.h"

namespace railmate {
namespace {

constexpr const char* kModuleFile = "railmate-desktop-bus.so";
constexpr const char* kFactory = "railmate_desktop_bus_channel";

}  // namespace

std::unique_ptr<NotificationChannel> load_desktop_bus_channel(const std::string& bus_address) {
  using Factory = NotificationChannel* (*)(const char*);
  const auto factory = reinterpret_cast<Factory>(program_module_function(kModuleFile, kFactory));
  return std::unique_ptr<NotificationChannel>(factory != nullptr ? factory(bus_address.c_str()) : nullptr);
}

}  // namespace railmate
