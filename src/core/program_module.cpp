#include "core/program_module.h"

#include <QCoreApplication>
#include <QString>
#include <dlfcn.h>

namespace railmate {

void* program_module_function(const char* file, const char* symbol, std::string* why) {
  const QString module = QCoreApplication::applicationDirPath() + "/" + file;
  void* handle = ::dlopen(module.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  void* function = handle != nullptr ? ::dlsym(handle, symbol) : nullptr;
  if (function == nullptr && why != nullptr) {
    const char* detail = ::dlerror();
    *why = module.toStdString() + " cannot be loaded" + (detail != nullptr ? std::string(" (") + detail + ")" : "");
  }
  return function;
}

}  // namespace railmate
