#pragma once

#include "headless/headless_options.h"

namespace railmate {

// The windows module beside the program, and the one function the program calls in it.
inline constexpr const char* kWindowsModuleFile = "railmate-windows.so";
inline constexpr const char* kWindowsEntry = "railmate_run_windows";

// Makes the application object from `argc` and `argv` (which must outlive the run), runs the
// windowed program and returns its exit code.
using WindowsEntry = int (*)(int* argc, char** argv, const HeadlessOptions* options);

}  // namespace railmate
