// The windowed program as a module of its own: the program loads it, and with it the widget and
// browser libraries, only when a window is to be shown, so command-line runs never map them.
#include "browser_runtime.h"
#include "gui_run.h"
#include "windows_entry.h"

#include <QApplication>
#include <QIcon>

extern "C" __attribute__((visibility("default"))) int railmate_run_windows(int* argc, char** argv,
                                                                          const railmate::HeadlessOptions* options) {
  // Before the application object: the browser's settings, then a display is needed.
  railmate::prepare_web_engine();
  QApplication app(*argc, argv);
  QApplication::setWindowIcon(QIcon::fromTheme("railmate"));
  return railmate::run_gui(*options);
}
