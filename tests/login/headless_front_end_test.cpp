// The headless front-end's command line and its answers with and without a terminal.
#include "command_line.h"
#include "headless_front_end.h"
#include "terminal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <tuple>

namespace railmate {
namespace {

// Runs the command-line parser, the help text and the headless front-end against fixed inputs. The
// parser tests hand over a vector of arguments and look at the action, the error text and the
// filled options. The front-end tests build a HeadlessFrontEnd from a terminal with queued
// answers, a string stream that stands for stderr and a temporary picture directory. After the
// call they check the returned answer together with what reached the stream, the recorded prompts
// and the directory, so a result from the wrong source shows up.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  CommandLine::Action action;
  const char* error_part;  // for errors: a piece of the message
  // GoogleTest finds this friend by argument-dependent lookup and prints the case name for a
  // failing row; without it the struct would be dumped as raw bytes.
  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineParsing : public ::testing::TestWithParam<CommandLineCase> {};

// error_part is compared for Error rows only, which is why the other rows can leave it empty. An
// Error row needs a real piece of text, because find("") succeeds at position 0 for whatever
// message came back.
TEST_P(CommandLineParsing, AcceptsTheContractAndRefusesTheRest) {
  const CommandLine parsed = parse_command_line(GetParam().arguments);
  EXPECT_EQ(parsed.action, GetParam().action) << parsed.error;
  if (GetParam().action == CommandLine::Action::Error) {
    EXPECT_NE(parsed.error.find(GetParam().error_part), std::string::npos) << parsed.error;
  }
}

// Most error rows break one rule and expect the option at fault in the message. Two pairs show how
// options depend on each other: --headless alone fails for lack of --qq, while --headless --demo
// runs without one; --leave-routes runs with --demo, but fails once --no-routes is added. In
// help_wins the bad account "x" comes first and --help still decides. Row names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParsing,
    ::testing::Values(
        CommandLineCase{"minimal", {"--headless", "--qq", "10001"}, CommandLine::Action::Run, ""},
        CommandLineCase{"everything",
                        {"--qq", "10001", "--headless", "--config", "/tmp/x.ini", "--site", "both", "--no-routes",
                         "--duration", "3600"},
                        CommandLine::Action::Run,
                        ""},
        CommandLineCase{"help_wins", {"--qq", "x", "--help"}, CommandLine::Action::Help, ""},
        CommandLineCase{"short_help", {"-h"}, CommandLine::Action::Help, ""},
        CommandLineCase{"windows_by_default", {}, CommandLine::Action::Run, ""},
        CommandLineCase{"windows_with_demo", {"--demo", "--no-save-password"}, CommandLine::Action::Run, ""},
        CommandLineCase{"qq_needs_headless", {"--qq", "10001"}, CommandLine::Action::Error, "--headless"},
        CommandLineCase{"duration_needs_headless", {"--duration", "5"}, CommandLine::Action::Error, "--headless"},
        CommandLineCase{"missing_qq", {"--headless"}, CommandLine::Action::Error, "--qq"},
        CommandLineCase{"qq_not_a_number", {"--headless", "--qq", "10001&x"}, CommandLine::Action::Error, "--qq"},
        CommandLineCase{"qq_without_value", {"--headless", "--qq"}, CommandLine::Action::Error, "needs a value"},
        CommandLineCase{
            "unknown_site", {"--headless", "--qq", "1", "--site", "web"}, CommandLine::Action::Error, "--site"},
        CommandLineCase{"negative_duration",
                        {"--headless", "--qq", "1", "--duration", "-5"},
                        CommandLine::Action::Error,
                        "--duration"},
        CommandLineCase{"duration_with_unit",
                        {"--headless", "--qq", "1", "--duration", "10s"},
                        CommandLine::Action::Error,
                        "--duration"},
        CommandLineCase{"unknown_option", {"--headless", "--qq", "1", "--gui"}, CommandLine::Action::Error, "--gui"},
        CommandLineCase{"demo_needs_no_qq", {"--headless", "--demo"}, CommandLine::Action::Run, ""},
        CommandLineCase{"demo_keeps_its_own_settings",
                        {"--headless", "--demo", "--config", "/tmp/x.ini"},
                        CommandLine::Action::Error,
                        "--config"},
        CommandLineCase{"leave_routes_and_mid_autumn",
                        {"--headless", "--demo", "--leave-routes", "days=1", "--mid-autumn"},
                        CommandLine::Action::Run,
                        ""},
        CommandLineCase{"leave_routes_needs_headless", {"--leave-routes", "days=1"}, CommandLine::Action::Error,
                        "--headless"},
        CommandLineCase{"mid_autumn_needs_headless", {"--mid-autumn"}, CommandLine::Action::Error, "--headless"},
        CommandLineCase{"leave_routes_needs_route_management",
                        {"--headless", "--demo", "--no-routes", "--leave-routes", "days=1"},
                        CommandLine::Action::Error,
                        "--no-routes"},
        CommandLineCase{"no_rule_would_leave_everything", {"--headless", "--demo", "--leave-routes", ""},
                        CommandLine::Action::Error, "--leave-routes"},
        CommandLineCase{"rule_twice", {"--headless", "--demo", "--leave-routes", "days=1,days=2"},
                        CommandLine::Action::Error, "--leave-routes"},
        CommandLineCase{"unknown_rule", {"--headless", "--demo", "--leave-routes", "age=1"},
                        CommandLine::Action::Error, "--leave-routes"},
        CommandLineCase{"rule_without_number", {"--headless", "--demo", "--leave-routes", "days=,capacity=5"},
                        CommandLine::Action::Error, "--leave-routes"}),
    [](const auto& info) { return std::string(info.param.name); });

// This suite shares its name with the parameterized fixture but does not use it. The instantiated
// rows run under the prefix Arguments/, so GoogleTest keeps the two suites apart.
TEST(CommandLineParsing, ReadsEveryOption) {
  const CommandLine parsed = parse_command_line(
      {"--headless", "--qq", "10001", "--config", "/tmp/x.ini", "--site", "alumni", "--no-routes", "--duration", "90"});
  // The option checks below mean little after a refused command line, so the test stops here in
  // that case.
  ASSERT_EQ(parsed.action, CommandLine::Action::Run);
  EXPECT_EQ(parsed.options.accounts, std::vector<std::string>{"10001"});
  EXPECT_EQ(parsed.options.config_file, std::filesystem::path("/tmp/x.ini"));
  EXPECT_EQ(parsed.options.site, SiteChoice::Alumni);
  EXPECT_FALSE(parsed.options.route_management);
  EXPECT_EQ(parsed.options.duration_seconds, 90);

  // Only the required options are given, so each field checked next shows its default.
  const CommandLine defaults = parse_command_line({"--headless", "--qq", "10001"});
  EXPECT_EQ(defaults.options.site, SiteChoice::Qzone);
  EXPECT_TRUE(defaults.options.route_management);
  EXPECT_FALSE(defaults.options.config_file.has_value());
  EXPECT_FALSE(defaults.options.demo);

  // A --qq given with --demo replaces the demo's own account instead of joining it: the list is
  // 10002 alone, while --demo without --qq yields 10001.
  const CommandLine demo = parse_command_line({"--demo", "--headless", "--qq", "10002"});
  ASSERT_EQ(demo.action, CommandLine::Action::Run);
  EXPECT_TRUE(demo.options.demo);
  EXPECT_EQ(demo.options.accounts, std::vector<std::string>{"10002"});
  EXPECT_EQ(parse_command_line({"--headless", "--demo"}).options.accounts, std::vector<std::string>{"10001"});
  // Several accounts play side by side; the same one twice is a mistake.
  EXPECT_EQ(parse_command_line({"--headless", "--qq", "10001", "--qq", "10003"}).options.accounts,
            (std::vector<std::string>{"10001", "10003"}));
  EXPECT_EQ(parse_command_line({"--headless", "--qq", "10001", "--qq", "10001"}).action, CommandLine::Action::Error);
  EXPECT_FALSE(demo.gui);

  // Without --headless the same parser chooses the windows. --config is accepted here, although
  // the table above refuses it together with --demo.
  const CommandLine windows = parse_command_line({"--config", "/tmp/x.ini"});
  ASSERT_EQ(windows.action, CommandLine::Action::Run);
  EXPECT_TRUE(windows.gui);
  EXPECT_EQ(windows.options.config_file, std::filesystem::path("/tmp/x.ini"));
}

// Each rule in the text switches on its own flag and sets its own number, in whatever order the
// rules are written. friends=0 shows why the flags exist: 0 is a usable limit, so it cannot double
// as "rule off".
TEST(CommandLineParsing, ReadsTheRouteRules) {
  // Designated initializers must follow the declaration order of DeleteRules, so the third row
  // lists days first although its text begins with friends. Fields left out keep their defaults.
  struct Case {
    const char* rules;
    DeleteRules expected;
  } cases[] = {
      {"days=1", {.days_on = true, .days = 1}},
      {"capacity=20,friends=3", {.capacity_on = true, .capacity = 20, .friends_on = true, .friends = 3}},
      {"friends=0,days=7,capacity=12",
       {.days_on = true, .days = 7, .capacity_on = true, .capacity = 12, .friends_on = true, .friends = 0}},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = parse_command_line({"--headless", "--demo", "--leave-routes", c.rules});
    // The optional is dereferenced on the next line, which would be undefined behaviour if it were
    // empty, so this has to be an ASSERT.
    ASSERT_TRUE(parsed.options.leave_routes) << c.rules << ": " << parsed.error;
    const DeleteRules& rules = *parsed.options.leave_routes;
    // std::tie compares all six fields at once through references. The numbers of rules that were
    // not given are compared too: after "days=1", capacity and friends must still hold their
    // defaults.
    EXPECT_EQ(std::tie(rules.days_on, rules.days, rules.capacity_on, rules.capacity, rules.friends_on, rules.friends),
              std::tie(c.expected.days_on, c.expected.days, c.expected.capacity_on, c.expected.capacity,
                       c.expected.friends_on, c.expected.friends))
        << c.rules;
  }
  // Leaving the option out gives an empty optional, which differs from passing an empty rule text;
  // the table above expects that to be an error.
  EXPECT_FALSE(parse_command_line({"--headless", "--demo"}).options.leave_routes);
  EXPECT_FALSE(parse_command_line({"--headless", "--demo"}).options.mid_autumn);
}

// The checks are plain substring searches. The spaces around the exit codes keep a digit inside a
// longer number from counting, and the two leading dashes keep --no-stats from satisfying the
// search for --stats.
TEST(CommandLineHelp, DocumentsEveryOptionAndExitCode) {
  const std::string help = help_text();
  for (const char* part : {"--headless", "--qq", "--config", "--site", "--no-routes", "--duration", "--leave-routes",
                           "--mid-autumn", "RAILMATE_PASSWORD", "--accounts", "--log-file", "--no-log-file",
                           "--no-stats", "--stats", "--days", "--csv", "--notify-test", "notify_desktop",
                           "notify_webhook", "notify_ntfy", "notify_smtp", "notify_smtp_user", "notify_mail_to",
                           "notify_ca_file", "notify_daily_summary", "RAILMATE_SMTP_PASSWORD", "railmate@.service",
                           "picture", "stdout", "stderr", "  0  ", "  2  ", "  3  ", "  4  "})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

// A terminal that answers from a script.
class ScriptedTerminal final : public Terminal {
 public:
  // The interactive flag is independent of the queue, so a test can queue an answer on a terminal
  // that is not interactive and show that it was left unread.
  ScriptedTerminal(bool interactive, std::deque<std::string> answers)
      : interactive_(interactive), answers_(std::move(answers)) {}
  bool interactive() const override { return interactive_; }
  // The prompt and the echo flag are recorded before the queue is looked at, so a read that finds
  // no answer left is recorded as well. An empty queue gives nullopt, which plays the end of
  // input.
  std::optional<std::string> read_line(const std::string& prompt, bool echo) override {
    prompts.push_back(prompt);
    echoes.push_back(echo);
    if (answers_.empty()) return std::nullopt;
    std::string answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  std::vector<std::string> prompts;
  std::vector<bool> echoes;

 private:
  bool interactive_;
  std::deque<std::string> answers_;
};

struct FrontEndFixture : ::testing::Test {
  QTemporaryDir dir;
  std::ostringstream err;
  // Must stay below dir: members are initialized in declaration order, and this path is taken from
  // the directory that dir has just created. QTemporaryDir removes that directory again when the
  // fixture is destroyed.
  std::filesystem::path picture_dir{dir.path().toStdString()};
};

TEST_F(FrontEndFixture, PictureIsWrittenItsPathPrintedAndTheCodeRead) {
  ScriptedTerminal terminal(true, {"AbCd"});
  HeadlessFrontEnd front_end(terminal, err, picture_dir);
  // The eight signature bytes of a PNG, with text appended. The escape \x89 ends after two digits
  // because P is not a hexadecimal digit.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";
  EXPECT_EQ(front_end.ask_picture_code(png), "AbCd");

  const std::string printed = err.str();
  const std::size_t at = printed.find(picture_dir.string());
  ASSERT_NE(at, std::string::npos) << printed;
  // The path runs from the directory name to the end of its line, so nothing may follow it on that
  // line. Without a line break, npos - at is a huge count, which substr cuts down to the end of
  // the text.
  const std::filesystem::path path = printed.substr(at, printed.find('\n', at) - at);
  EXPECT_EQ(path.extension(), ".png");
  std::ifstream file(path, std::ios::binary);
  // Stream buffer iterators take every byte as it is, whereas >> would skip white space such as
  // the line breaks in the signature.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), png);
  // Only the owner may have access. Mode 0600 masked with 0077 gives none; 0644 would leave 0044
  // and fail.
  EXPECT_EQ(std::filesystem::status(path).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

// "AbCd" is queued although the terminal is not interactive. A front-end that read anyway would
// return it and leave a recorded prompt.
TEST_F(FrontEndFixture, PictureWithoutTerminalGivesNoCodeAndWritesNothing) {
  ScriptedTerminal terminal(false, {"AbCd"});
  HeadlessFrontEnd front_end(terminal, err, picture_dir);
  EXPECT_EQ(front_end.ask_picture_code("\x89PNG"), std::nullopt);
  EXPECT_NE(err.str().find("no terminal"), std::string::npos);
  EXPECT_TRUE(terminal.prompts.empty());
  EXPECT_TRUE(std::filesystem::is_empty(picture_dir));
}

struct YesNoCase {
  const char* name;
  bool interactive;
  std::deque<std::string> answers;
  // Passed to ask_yes_no as the answer to use when nobody can reply. The rows set it against the
  // typed answer, so the result tells which of the two was used.
  bool unattended_answer;
  bool expected;
  friend void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.name; }
};

// FrontEndFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class YesNoQuestion : public FrontEndFixture, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNoQuestion, TerminalAnswersOrTheUnattendedOne) {
  ScriptedTerminal terminal(GetParam().interactive, GetParam().answers);
  HeadlessFrontEnd front_end(terminal, err, picture_dir);
  EXPECT_EQ(front_end.ask_yes_no("是否继续进行登陆?", GetParam().unattended_answer), GetParam().expected);
  EXPECT_NE(err.str().find("是否继续进行登陆?"), std::string::npos);
}

// no_terminal_yes queues "n" with true as the unattended answer and expects true, so the queue was
// ignored. asks_again_after_nonsense passes over "maybe" and the empty line, then takes "y"
// against an unattended false. The last row has an empty queue, so the first read returns nullopt
// and the unattended true counts.
INSTANTIATE_TEST_SUITE_P(
    Answers, YesNoQuestion,
    ::testing::Values(YesNoCase{"no_terminal_yes", false, {"n"}, true, true},
                      YesNoCase{"no_terminal_no", false, {"y"}, false, false},
                      YesNoCase{"typed_yes", true, {"y"}, false, true}, YesNoCase{"typed_no", true, {"N"}, true, false},
                      YesNoCase{"asks_again_after_nonsense", true, {"maybe", "", "y"}, false, true},
                      YesNoCase{"end_of_input_is_unattended", true, {}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison is exact: the message is followed by one line break, with no prefix, and needs no
// terminal.
TEST_F(FrontEndFixture, MessagesGoToStderr) {
  ScriptedTerminal terminal(false, {});
  HeadlessFrontEnd front_end(terminal, err, picture_dir);
  front_end.show_message("此号已经被封! 无法登陆游戏。");
  EXPECT_EQ(err.str(), "此号已经被封! 无法登陆游戏。\n");
}

}  // namespace
}  // namespace railmate
