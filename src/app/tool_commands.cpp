/*
 * Parses and runs the two commands that print a result and exit. parse_tool_command looks for
 * either option anywhere in the arguments, then hands the whole list to that command's parser,
 * which rejects options of the other modes. A usage error travels as text in `error` beside a
 * command that must not be run. run_tool_command expects a command that was parsed without error.
 */
#include "tool_commands.h"

#include "engine/notifications/notification_channels.h"
#include "engine/notifications/notification_settings.h"
#include "engine/statistics/statistics_store.h"

#include "core/clock.h"
#include "core/settings_store.h"
#include "login/qq_login.h"
#include "login/secret_keyring.h"

#include <algorithm>
#include <charconv>
#include <iostream>

namespace railmate {
namespace {

bool has(const std::vector<std::string>& arguments, const char* option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

// The whole text must be a number: "7" gives 7, while "7d", "+7", an empty text, "0" and a number
// too large for int give nullopt.
std::optional<int> positive_days(const std::string& text) {
  int value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::optional<ToolCommand> stats_command(const std::vector<std::string>& arguments, std::string& error) {
  ToolCommand command;
  command.stats.database = default_statistics_path();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The option that chose the command may stand at any position.
    if (argument == "--stats") continue;
    if (argument == "--csv") {
      command.stats.csv = true;
      continue;
    }
    if (argument != "--qq" && argument != "--days") {
      error = argument + " does not go with --stats (only --qq, --days and --csv do)";
      return command;
    }
    if (i + 1 >= arguments.size()) {
      error = argument + " needs a value";
      return command;
    }
    // Moving the index on takes the value out of the loop, so it is not read as an option. In
    // "--days --csv" the text "--csv" is the value, and it is refused as a number.
    const std::string& value = arguments[++i];
    if (argument == "--qq") {
      if (!is_qq_account(value)) error = "--qq needs a QQ number (decimal digits), not: " + value;
      command.stats.qq = value;
    } else if (const std::optional<int> days = positive_days(value)) {
      command.stats.days = *days;
    } else {
      error = "--days needs a whole number of days from 1 on, not: " + value;
    }
    // The first bad value ends the parsing, so its message is not replaced by a later one. When an
    // option is repeated with good values, the last one counts.
    if (!error.empty()) return command;
  }
  return command;
}

std::optional<ToolCommand> notify_test_command(const std::vector<std::string>& arguments, std::string& error) {
  ToolCommand command;
  command.kind = ToolCommand::Kind::NotifyTest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--notify-test") continue;
    // A --config that is last or followed by an empty name falls through to the error below, which
    // picks its message by the argument.
    if (arguments[i] == "--config" && i + 1 < arguments.size() && !arguments[i + 1].empty()) {
      command.config_file = std::filesystem::path(arguments[++i]);
      continue;
    }
    error = arguments[i] == "--config" ? "--config needs a file name"
                                       : arguments[i] + " does not go with --notify-test (only --config does)";
    return command;
  }
  return command;
}

}  // namespace

std::optional<ToolCommand> parse_tool_command(const std::vector<std::string>& arguments, std::string& error) {
  // With nullopt the caller goes on to the ordinary command line, which deals with help.
  if (has(arguments, "--help") || has(arguments, "-h")) return std::nullopt;  // help wins
  const bool stats = has(arguments, "--stats");
  const bool notify_test = has(arguments, "--notify-test");
  if (stats && notify_test) {
    error = "--stats and --notify-test go one at a time";
    // A command is returned, not nullopt, because nullopt would make the caller take the arguments
    // for an ordinary run and overlook the error.
    return ToolCommand{};
  }
  if (stats) return stats_command(arguments, error);
  if (notify_test) return notify_test_command(arguments, error);
  return std::nullopt;
}

int run_tool_command(const ToolCommand& command, const std::filesystem::path& executable_dir) {
  SystemClock clock;
  // Returns before the settings file is opened, so a problem in that file cannot keep the
  // statistics from being printed.
  if (command.kind == ToolCommand::Kind::Stats) return print_statistics(command.stats, clock, std::cout, std::cerr);
  const SettingsStore store(resolve_settings_path(command.config_file, executable_dir));
  // A settings file with a reported problem stops the test here, before the keyring is asked or a
  // channel is tried.
  if (const std::string problem = store.load_outcome().text(store.path()); !problem.empty()) {
    std::cerr << "railmate: " << problem << std::endl;
    return 2;
  }
  const NotificationSettings settings = load_notification_settings(store);
  SystemKeyring keyring(clock);
  return run_notify_test(notification_channels(settings, smtp_password(settings, keyring)), clock, std::cout);
}

}  // namespace railmate
