#include "command_line.h"

#include "accounts_file.h"
#include "demo_simulator.h"

#include "login/qq_login.h"

#include <algorithm>
#include <charconv>

namespace railmate {
namespace {

// Takes the text only when from_chars consumes all of it: "30" gives 30, while "30s", " 30", "+30"
// and an empty text give nullopt. A number too large for int comes back as an error code, and a
// negative one parses but is refused by the last test.
std::optional<int> whole_number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Matches exactly, case included, so "Qzone" gives nullopt and the caller reports the text it was
// given.
std::optional<SiteChoice> site_named(const std::string& text) {
  if (text == "qzone") return SiteChoice::Qzone;
  if (text == "alumni") return SiteChoice::Alumni;
  if (text == "both") return SiteChoice::Both;
  return std::nullopt;
}

// "days=N,capacity=N,friends=N", any of them, each once: the rules named are on with their
// limits. Nothing named leaves nothing out, so an empty text is refused rather than taken as
// "leave every route".
std::optional<DeleteRules> leave_rules(const std::string& text) {
  DeleteRules rules;
  std::size_t start = 0;
  // The "<=" gives an empty text, or the empty piece after a trailing comma, one more turn, where
  // the missing "=" refuses it. With "<", "days=7," would pass and an empty text would return
  // rules with nothing set.
  while (start <= text.size()) {
    // Without another comma find returns npos, which min turns into the text's length, so the last
    // piece runs to the end.
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string piece = text.substr(start, end - start);
    const std::size_t equals = piece.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string name = piece.substr(0, equals);
    // "days=" leaves an empty number and "days=7=8" leaves "7=8"; whole_number refuses both.
    const std::optional<int> limit = whole_number(piece.substr(equals + 1));
    if (!limit) return std::nullopt;
    // Picks the switch and the limit that belong to the name, so that one pair of assignments
    // below serves all three rules; an unknown name gives null pointers.
    const std::pair<bool*, int*> rule = name == "days"       ? std::pair{&rules.days_on, &rules.days}
                                        : name == "capacity" ? std::pair{&rules.capacity_on, &rules.capacity}
                                        : name == "friends"  ? std::pair{&rules.friends_on, &rules.friends}
                                                             : std::pair<bool*, int*>{nullptr, nullptr};
    // The null test must come first, as the second one dereferences the pointer. The switch
    // doubles as the mark that a name was already seen: in "days=7,days=3" the second piece finds
    // it on and the whole text is refused.
    if (rule.first == nullptr || *rule.first) return std::nullopt;
    *rule.first = true;
    *rule.second = *limit;
    // Steps over the comma, or past the end after the last piece. In "days=7,capacity=20" (18
    // characters) the pieces start at 0 and 7, then start becomes 19 and the loop ends.
    start = end + 1;
  }
  return rules;
}

// Starts from a fresh CommandLine, so options read before the mistake do not reach the caller.
CommandLine failure(std::string error) {
  CommandLine result;
  result.action = CommandLine::Action::Error;
  result.error = std::move(error);
  return result;
}

}  // namespace

// Works in three steps: a search for help, a loop over the arguments, then the checks between
// options. Except for --qq and --accounts, which add up, a value option given again replaces its
// earlier value.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine result;
  // Asking for help wins over any mistake elsewhere on the line.
  if (std::find_if(arguments.begin(), arguments.end(),
                   [](const std::string& a) { return a == "--help" || a == "-h"; }) != arguments.end()) {
    // The search looks at every argument, also one standing where a value belongs, so "--config
    // --help" shows the help too.
    result.action = CommandLine::Action::Help;
    return result;
  }
  bool headless = false;
  bool qq_given = false;
  std::string headless_only;  // the first option that makes sense without windows only
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--headless") {
      headless = true;
      continue;
    }
    // Only the option's name is remembered here; whether it is a mistake is known after the loop,
    // because --headless may still follow, as in "--no-routes --headless".
    if (argument == "--no-routes") {
      result.options.route_management = false;
      if (headless_only.empty()) headless_only = argument;
      continue;
    }
    if (argument == "--no-save-password") {
      result.options.save_password = false;
      continue;
    }
    if (argument == "--demo") {
      result.options.demo = true;
      continue;
    }
    if (argument == "--mid-autumn") {
      result.options.mid_autumn = true;
      if (headless_only.empty()) headless_only = argument;
      continue;
    }
    // The conditional yields a reference to one of the two flags, so a single assignment serves
    // both switches. Both also go with windows, hence headless_only stays untouched.
    if (argument == "--no-log-file" || argument == "--no-stats") {
      (argument == "--no-log-file" ? result.options.log_file : result.options.statistics) = false;
      continue;
    }
    // Each name here needs a branch of its own below. The last branch has no test and takes
    // whatever is left as --duration, so a name added only here would have its value read as
    // seconds.
    const bool takes_value = argument == "--qq" || argument == "--config" || argument == "--site" ||
                             argument == "--duration" || argument == "--leave-routes" ||
                             argument == "--log-file" || argument == "--accounts";
    if (!takes_value) return failure("unknown argument: " + argument);
    if (i + 1 >= arguments.size()) return failure(argument + " needs a value");
    // Moves past the value, so the loop does not read it as an option. It is taken as it stands,
    // even with leading dashes: "--config --headless" names a file "--headless" and does not
    // switch the windows off.
    const std::string& value = arguments[++i];
    // --config and --log-file are the two value options that also go with windows; any other is
    // remembered for the check after the loop, unless an earlier option already was.
    if (argument != "--config" && argument != "--log-file" && headless_only.empty()) headless_only = argument;
    if (argument == "--qq" || argument == "--accounts") {
      // A single --qq number becomes a list of one, so both options share the duplicate check
      // below.
      std::vector<std::string> accounts{value};
      if (argument == "--accounts") {
        std::string error;
        accounts = read_accounts_file(value, error);
        // The error text decides, not the list: on a bad line the reader still returns the
        // accounts before it, and these must not be used.
        if (!error.empty()) return failure(error);
      } else if (!is_qq_account(value)) {
        return failure("--qq needs a QQ number (decimal digits), not: " + value);
      }
      for (const std::string& qq : accounts) {
        // Compares with everything collected so far, so a number is also refused when it stands
        // twice in one file, or once in a file and once after --qq.
        if (std::find(result.options.accounts.begin(), result.options.accounts.end(), qq) !=
            result.options.accounts.end()) {
          return failure("QQ " + qq + " is given twice");
        }
        result.options.accounts.push_back(qq);
      }
      // Reached only with at least one account added, since a file that names none has already
      // failed with an error.
      qq_given = true;
    } else if (argument == "--log-file") {
      // An empty argument, as a shell passes for "" or an unset quoted variable, still counts as a
      // value, so it has to be refused here.
      if (value.empty()) return failure("--log-file needs a file name");
      result.options.log_file_path = std::filesystem::path(value);
    } else if (argument == "--config") {
      if (value.empty()) return failure("--config needs a file name");
      result.options.config_file = std::filesystem::path(value);
    } else if (argument == "--site") {
      const std::optional<SiteChoice> site = site_named(value);
      if (!site) return failure("--site takes qzone, alumni or both, not: " + value);
      result.options.site = *site;
    } else if (argument == "--leave-routes") {
      // The optional is stored before it is tested; an empty one leaves through failure, so after
      // the loop a missing value can only mean that the option was not given.
      result.options.leave_routes = leave_rules(value);
      if (!result.options.leave_routes) {
        return failure("--leave-routes takes days=N, capacity=N and friends=N (one or more, each once, joined by "
                       "commas), not: " + value);
      }
    } else {
      // Zero passes, as whole_number refuses negative numbers only.
      result.options.duration_seconds = whole_number(value);
      if (!result.options.duration_seconds) return failure("--duration needs a whole number of seconds, not: " + value);
    }
  }
  // From here on the whole line is known, so the options can be checked against each other.
  result.gui = !headless;
  // Names the first such option on the line: "--site both --no-routes" without --headless
  // complains about --site.
  if (result.gui && !headless_only.empty()) return failure(headless_only + " goes with --headless only");
  // Waits until here because --no-routes may stand before or after --leave-routes.
  if (result.options.leave_routes && !result.options.route_management) {
    return failure("--leave-routes needs route management: leave out --no-routes");
  }
  if (result.options.demo) {
    // The demo world is the simulator's: its settings file is a fresh one made for the run.
    if (result.options.config_file) return failure("--demo uses a settings file of its own; leave out --config");
    // Accounts named by the user replace the demo account instead of joining it.
    if (!qq_given) result.options.accounts.push_back(kDemoAccount);
  } else if (!qq_given && !result.gui) {
    // With windows a missing account is no mistake, because the login window comes first; without
    // them there is nothing to log in.
    return failure("--headless needs --qq NUMBER");
  }
  // The action starts as Error and becomes Run only here, after every check has passed.
  result.action = CommandLine::Action::Run;
  return result;
}

// The raw string starts right after its opening parenthesis, so no blank line precedes the usage,
// and line breaks and quotes stand as printed. A closing parenthesis directly followed by a double
// quote would end it early, so the text must not contain that pair.
std::string help_text() {
  return R"(Usage: railmate [--config FILE] [--no-save-password]
       railmate --demo [--no-save-password]
       railmate --headless --qq NUMBER [--qq NUMBER ...] [--config FILE]
                [--site qzone|alumni|both] [--no-routes] [--duration SECONDS]
                [--leave-routes RULES] [--mid-autumn]
       railmate --headless --demo [--qq NUMBER ...] [--site ...] [--no-routes] [--duration SECONDS]
                [--leave-routes RULES] [--mid-autumn]
       railmate --headless --accounts FILE [...]
       (with any of these: [--log-file PATH | --no-log-file] [--no-stats])
       railmate --stats [--qq NUMBER] [--days N] [--csv]
       railmate --notify-test [--config FILE]
       railmate --help

Without --headless railmate opens its login window; after a login the main window plays the
game. With --demo the window logs the simulator's demo account in by itself.

With --headless railmate logs a QQ account in to the train game, opens its game session, loads
the game data and plays unattended (dispatching trains, collecting, claiming rewards) until
--duration has passed or it is stopped, printing the activity log as it goes. It never opens a
window and runs without a display. With --qq given several times the accounts play side by side,
each in a session of its own; every stdout line then begins with the account's QQ number in
square brackets ("[10003] 12-15 01:02:03 ..."), and one account's failure ends that account
only.

Options:
  --headless           run without windows; --qq, --site, --no-routes, --duration,
                       --leave-routes and --mid-autumn need it
  --qq NUMBER          the QQ account to log in; repeat it to play several accounts
  --config FILE        the settings file; default: train_config.ini beside the program when it
                       exists, else $XDG_CONFIG_HOME/railmate/train_config.ini
                       (~/.config/railmate/ by default)
  --site SITE          game site: qzone (default), alumni, or both (starts on qzone and
                       remembers to alternate between the two)
  --no-routes          no route management during this login (faster start)
  --no-save-password   keep no password: neither look up a saved one nor save this one
  --duration SECONDS   how long the run may last: when the time has passed every account stops
                       playing and the run ends (without it the run plays until stopped)
  --leave-routes RULES once the account plays, leave every route of a friend that all the rules
                       given allow, and log each route left; RULES is one or more of days=N
                       (not departed for N days or more), capacity=N (a train taking at most N
                       passengers) and friends=N (at most N friends on the route), joined by
                       commas, e.g. days=7,capacity=20. Your own routes and trains on their way
                       are never left. Needs route management (not with --no-routes)
  --mid-autumn         once the account plays, ask every friend's rabbit for mid-autumn
                       ingredients (one friend a second), log what they gave, then mix mooncakes
                       until the ingredients run out
  --accounts FILE      the QQ accounts to play side by side, one number a line ("#" starts a
                       comment); may be combined with --qq
  --log-file PATH      the activity log's file (default:
                       $XDG_STATE_HOME/railmate/QQ/activity.log, ~/.local/state/... by default;
                       with several accounts "-QQ" goes before the extension); each line as on
                       screen with the year in front; rotated at 5 MB, 5 files kept
  --no-log-file        keep the activity log on screen only
  --no-stats           record no statistics in $XDG_STATE_HOME/railmate/stats.sqlite
  --stats              print the statistics (per account and hour: dispatches, EXP, coins, cards,
                       upgrades, rewards, errors, time played) of the last --days N days (default
                       7) of one account (--qq) or all, as a table or --csv, and exit
  --notify-test        send one test message on every notification channel the settings file's
                       [railmate] section configures (notify_desktop, notify_webhook,
                       notify_ntfy, notify_smtp with notify_smtp_user and notify_mail_to; the
                       mail password from RAILMATE_SMTP_PASSWORD or the keyring), say which were
                       delivered, and exit 0 only when all were
  --demo               try railmate without risking an account: starts the bundled game-server
                       simulator (railmate-sim, beside this program) on free loopback ports with
                       a fresh settings file, logs in its demo account (QQ 10001, password
                       railmate, unless --qq and RAILMATE_PASSWORD say otherwise; with several
                       --qq the simulator has demo accounts 10001, 10003, 10004, ...) and stops
                       the simulator at the end
  -h, --help           this text

Password: taken from the environment variable RAILMATE_PASSWORD_<QQ> (the account's own, e.g.
RAILMATE_PASSWORD_10001), else RAILMATE_PASSWORD; else the password saved at
the account's last login (system keyring, or the settings file); else asked on the terminal
without echo. With none of these railmate says so on stderr and exits with 2. After a
successful login the password is kept for the next run (unless --no-save-password): in the
desktop's keyring (Secret Service) when one answers; otherwise in the settings file, readable
only by you, merely scrambled (anyone who can read the file can recover it); railmate says so on
stderr when it does that.

Picture code: when the login server asks for one, the picture is written to a file whose path
is printed on stderr and the code is read from the terminal; without a terminal railmate
exits with 3.

Output: every new activity-log line on stdout, oldest first, exactly as logged ("MM-DD
HH:MM:SS message"). Messages, questions and notices go to stderr. A yes/no question reads y or
n from the terminal; without a terminal the answer that lets the run go on unattended is taken.

SIGINT (Ctrl+C) and SIGTERM end the run at once, like the end of --duration (exit code 0): every
account stops playing, and a summary line per account goes to stderr.

When the game server keeps refusing, the account's session starts again by itself after a pause
that grows with restarts in a row (5 s up to 5 minutes); the summary line counts the restarts.

Notifications: what needs a person (account blocked, login failed, maintenance, dispatch limit
reached, player data unreadable, restarts in a row, play ended by a rule) is sent, each kind at
most once per 10 minutes per account, on the channels of the settings file's [railmate]
section: notify_desktop=1 (the tray balloon in the windows, else the desktop's notification
service over D-Bus), notify_webhook=URL (a JSON POST), notify_ntfy=URL (a text POST with a Title
header), notify_smtp=smtps://HOST:PORT with notify_smtp_user and notify_mail_to (mail over TLS;
the password from RAILMATE_SMTP_PASSWORD or the keyring entry smtp:USER, never from the file),
notify_ca_file=FILE (certificates to trust besides the system's), notify_daily_summary=1 (the
day's dispatches, EXP and coins at local midnight). The windows edit them under 软件设置 (通知设置,
a test button per channel). Statistics and the log files go under $XDG_STATE_HOME/railmate/.

Around the clock: cmake --install puts a systemd user unit template, railmate@.service, whose
instance is the QQ number (systemctl --user enable --now railmate@10001; see the README).

Exit codes (with several accounts: the highest any account ended with):
  0  normal end
  1  the player data could not be read when the account's play began (once it plays, an
     unreadable load is tried again later and the play goes on)
  2  usage or configuration error (also: no password available, a --config file that cannot
     be used)
  3  login failed (the server's message is on stderr), the login server could not be reached,
     or a picture code could not be asked
  4  railmate ended itself by a rule: blocked account, hosts-file check, missing login cookie,
     maintenance question answered no
)";
}

}  // namespace railmate
