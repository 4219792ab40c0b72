/*
 * Loads the windows module from the program's directory and hands the run to its entry function. A
 * failure to load or to find the entry is reported with exit code kExitUsage.
 */
#include "windows_loader.h"

#include "windows_entry.h"

#include "engine/exit_codes.h"

#include <dlfcn.h>

#include <system_error>

namespace railmate {

std::filesystem::path running_program_dir() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty path on failure makes run_windows look for the bare module name.
  return error ? std::filesystem::path() : program.parent_path();
}

int run_windows(const std::filesystem::path& program_dir, int& argc, char** argv, const HeadlessOptions& options,
                std::ostream& err) {
  const std::filesystem::path module = program_dir / kWindowsModuleFile;
  // Stays loaded to the end: the application's objects live in it.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    err << "railmate: cannot load the windows (" << (why ? why : module.string()) << "); --headless runs without them"
        << std::endl;
    return kExitUsage;
  }
  // dlsym knows no types, so the exported function must match WindowsEntry exactly.
  const auto entry = reinterpret_cast<WindowsEntry>(::dlsym(handle, kWindowsEntry));
  if (entry == nullptr) {
    err << "railmate: " << module.string() << " is not this program's windows module" << std::endl;
    return kExitUsage;
  }
  return entry(&argc, argv, &options);
}

}  // namespace railmate
