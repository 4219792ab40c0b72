#pragma once

#include <filesystem>
#include <ostream>

#include "headless/headless_options.h"

namespace railmate {

// The directory of the running program, read before any application object exists.
std::filesystem::path running_program_dir();

// Loads the windows module from `program_dir` and runs the windowed program with it. When the
// module cannot be loaded, says why on `err` and returns 2.
int run_windows(const std::filesystem::path& program_dir, int& argc, char** argv, const HeadlessOptions& options,
                std::ostream& err);

}  // namespace railmate
