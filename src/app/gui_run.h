#pragma once

#include "headless/headless_options.h"

namespace railmate {

// The program with windows: the login window, then the main window. The application object must
// exist. Returns the process exit code.
int run_gui(const HeadlessOptions& options);

}  // namespace railmate
