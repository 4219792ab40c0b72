#pragma once

#include "headless/headless_options.h"

#include "app_gui.h"

namespace railmate {

// The program with windows: the login window, then the main window made by `make_main_window`.
// The application object must exist. Returns the process exit code.
int run_gui(const HeadlessOptions& options, GuiApp::MainWindowFactory make_main_window);

}  // namespace railmate
