#include "engine/notifications/desktop_bus_loader.h"

#include <QCoreApplication>
#include <QString>
#include <dlfcn.h>

namespace railmate {
namespace {

constexpr const char* kModuleFile = "railmate-desktop-bus.so";
constexpr const char* kFactory = "railmate_desktop_bus_channel";

}  // namespace

std::unique_ptr<NotificationChannel> load_desktop_bus_channel(const std::string& bus_address) {
  // Never unloaded: the channels it makes run its code until the program ends.
  const QString module = QCoreApplication::applicationDirPath() + "/" + kModuleFile;
  void* handle = ::dlopen(module.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  using Factory = NotificationChannel* (*)(const char*);
  const auto factory = reinterpret_cast<Factory>(::dlsym(handle, kFactory));
  return std::unique_ptr<NotificationChannel>(factory != nullptr ? factory(bus_address.c_str()) : nullptr);
}

}  // namespace railmate
