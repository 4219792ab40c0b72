/*
 * Chooses between the tool commands, the windowed program and the headless run, and passes on the
 * exit code of the one chosen. Tool commands are tried first, then the ordinary command line is
 * parsed. An application object is made only once the mode is known, because the windows need a
 * different kind from the other two.
 */
#include "command_line.h"
#include "demo_simulator.h"
#include "service_credential.h"
#include "tool_commands.h"
#include "headless/headless_run.h"
#include "headless/terminal.h"
#include "windows_loader.h"

#include "engine/exit_codes.h"
#include "login/start_notices.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  // Help and usage errors need no application object.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  std::string tool_error;
  // A usage error also comes back as a command, so the error text has to be looked at before the
  // command is run.
  if (const std::optional<railmate::ToolCommand> tool = railmate::parse_tool_command(arguments, tool_error)) {
    if (!tool_error.empty()) {
      std::cerr << "railmate: " << tool_error << std::endl;
      return 2;
    }
    QCoreApplication app(argc, argv);
    return railmate::run_tool_command(*tool, QCoreApplication::applicationDirPath().toStdString());
  }

  const railmate::CommandLine command_line = railmate::parse_command_line(arguments);
  switch (command_line.action) {
    case railmate::CommandLine::Action::Help: std::cout << railmate::help_text(); return 0;
    case railmate::CommandLine::Action::Error:
      std::cerr << "railmate: " << command_line.error << std::endl;
      return railmate::kExitUsage;
    case railmate::CommandLine::Action::Run: break;
  }

  if (command_line.gui) {
    // No application object may exist yet, since the windows module makes its own. That is why the
    // directory comes from running_program_dir and not from Qt.
    return railmate::run_windows(railmate::running_program_dir(), argc, argv, command_line.options, std::cerr);
  }

  // Headless: no widget application, so no display is ever touched.
  QCoreApplication app(argc, argv);
  railmate::HeadlessEnvironment environment;
  environment.executable_dir = QCoreApplication::applicationDirPath().toStdString();
  environment.hosts_file = railmate::kSystemHostsFile;
  environment.picture_dir = QDir::tempPath().toStdString();
  // The environment variable comes first, then the systemd credential, then the demo password.
  // Each later source is used only while the optional holds nothing; a variable that is set but
  // empty already fills it.
  if (const char* password = std::getenv("RAILMATE_PASSWORD")) environment.password = password;
  if (!environment.password) environment.password = railmate::service_credential_password();
  railmate::HeadlessOptions options = command_line.options;
  for (const std::string& qq : options.accounts) {
    // For account 12345 the variable is RAILMATE_PASSWORD_12345; accounts without one get no
    // entry.
    if (const char* password = std::getenv(("RAILMATE_PASSWORD_" + qq).c_str())) {
      environment.account_passwords[qq] = password;
    }
  }

  // Declared outside the block so that the simulator lives until run_headless has returned.
  railmate::DemoSimulator demo;
  if (options.demo) {
    std::string error;
    if (!demo.start(environment.executable_dir, railmate::demo_accounts_for(options.accounts), error)) {
      std::cerr << "railmate: " << error << std::endl;
      return railmate::kExitUsage;
    }
    options.config_file = demo.settings_file();
    if (!environment.password) environment.password = railmate::kDemoPassword;
    options.save_password = false;  // the demo's settings file is thrown away with the run
  }

  railmate::ProcessTerminal terminal;
  return railmate::run_headless(options, environment, terminal, std::cout, std::cerr);
}
