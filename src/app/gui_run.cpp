#include "gui_run.h"

#include "demo_simulator.h"

#include "app_gui.h"

#include "core/stop_signals.h"
#include "engine/engine.h"
#include "gui_front_end.h"
#include "login/saved_passwords.h"
#include "login/start_notices.h"
#include "login_window.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace railmate {
namespace {

constexpr int kExitUsage = 2;

}  // namespace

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
  QTemporaryDir demo_dir;
  DemoSimulator demo;
  if (options.demo) {
    std::string error;
    settings_file = demo_dir.filePath("train_config.ini").toStdString();
    if (!demo_dir.isValid() || !demo.start(program_dir, settings_file, error)) {
      front_end.show_message(error.empty() ? "cannot make a temporary folder" : error);
      return kExitUsage;
    }
  }
  // The demo's settings file goes with the run, so it keeps no password either.
  const PasswordSaving saving = options.save_password && !options.demo ? PasswordSaving::Keep : PasswordSaving::Never;
  Engine engine(settings_file, front_end, ClockKind::System, {}, saving);
  running = &engine;
  const auto forget_engine = qScopeGuard([&running] { running = nullptr; });
  // Going on with defaults would lose the user's settings at the first save, or hide them.
  if (const std::string problem = engine.store().load_outcome().text(engine.store().path()); !problem.empty()) {
    front_end.show_message(problem);
    return kExitUsage;
  }
  if (!hosts_check(engine.front_end())) return front_end.exit_code();
  // Without a keyring the password only gets scrambled into the settings file: the person hears
  // of it (once the login's handler is done).
  QObject::connect(
      &engine.passwords(), &SavedPasswords::kept_obfuscated, &engine,
      [&front_end](const QString& file) { front_end.show_message(kept_obfuscated_text(file.toStdString())); },
      Qt::QueuedConnection);

  // Closing the last window ends the program through the stop, so no wait outlives it.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &engine, [&engine] { engine.end_program(0); });

  GuiApp windows(engine);
  if (options.demo) {
    // The demo plays by itself: its fresh settings skip the first-login setup question.
    engine.settings().set_first_login_pending(kDemoAccount, false);
    engine.login_flow().account = kDemoAccount;
    engine.login_flow().password_box = kDemoPassword;
  }
  LoginWindow* login_window = windows.open_login_window();
  if (options.demo) login_window->press_login_soon();
  const int code = QApplication::exec();
  return front_end.ended() ? front_end.exit_code() : code;
}

}  // namespace railmate
