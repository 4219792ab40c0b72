#include "gui_run.h"

#include "demo_simulator.h"

#include "core/stop_signals.h"
#include "engine/account_records.h"
#include "engine/engine.h"
#include "engine/exit_codes.h"
#include "gui_front_end.h"
#include "login/saved_passwords.h"
#include "login/start_notices.h"
#include "login_window.h"
#include "program_windows.h"
#include "tray_balloons.h"

#include <QApplication>
#include <QScopeGuard>

namespace railmate {

int run_gui(const HeadlessOptions& options) {
  GuiFrontEnd front_end;
  // SIGINT and SIGTERM end the program through its closing sequence, as closing the last window
  // does. Taken from the start: one that comes while the demo starts waits for the engine.
  Engine* running = nullptr;
  const StopSignals stop_signals([&running] {
    if (running != nullptr) running->end_program(0);
  });
  const std::filesystem::path program_dir = QCoreApplication::applicationDirPath().toStdString();
  std::filesystem::path settings_file = resolve_settings_path(options.config_file, program_dir);
  DemoSimulator demo;
  if (options.demo) {
    std::string error;
    if (!demo.start(program_dir, 1, error)) {
      front_end.show_message(error);
      return kExitUsage;
    }
    settings_file = demo.settings_file();
  }
  // The demo's settings file goes with the run, so it keeps no password either.
  const PasswordSaving saving = options.save_password && !options.demo ? PasswordSaving::Keep : PasswordSaving::Never;
  Engine engine(settings_file, front_end, ClockKind::System, {}, saving);
  running = &engine;
  const auto forget_engine = qScopeGuard([&running] { running = nullptr; });
  if (const std::string problem = engine.settings_file_problem(); !problem.empty()) {
    front_end.show_message(problem);
    return kExitUsage;
  }
  if (!hosts_check(engine.front_end())) return engine.exit_code();
  RecordOptions records_options;
  records_options.log_file = options.log_file;
  records_options.log_file_path = options.log_file_path;
  records_options.statistics = options.statistics;
  // Notifications for the desktop come as the tray's balloons where there is a tray.
  records_options.desktop = tray_desktop_channel();
  const AccountRecords records(engine, std::move(records_options));
  // Without a keyring the password only gets scrambled into the settings file: the person hears
  // of it (once the login's handler is done).
  QObject::connect(
      &engine.passwords(), &SavedPasswords::kept_obfuscated, &engine,
      [&front_end](const QString& file) { front_end.show_message(kept_obfuscated_text(file.toStdString())); },
      Qt::QueuedConnection);

  // Closing the last window ends the program through the stop, so no wait outlives it.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &engine, [&engine] { engine.end_program(0); });

  ProgramWindows windows(engine);
  LoginWindow* login_window = windows.open_login_window();
  if (options.demo) {
    // The demo plays by itself: its fresh settings skip the first-login setup question.
    engine.settings().set_first_login_pending(kDemoAccount, false);
    login_window->log_in_soon(kDemoAccount, kDemoPassword);
  }
  const int code = QApplication::exec();
  return engine.program_ended() ? engine.exit_code() : code;
}

}  // namespace railmate
