// The railmate program itself against an in-process simulator.
#include "simulator.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace railmate {
namespace {

// Every run is bounded by --duration, so a broken login fails the test quickly instead of hanging;
// a run that logs in plays until then.
constexpr const char* kRunDurationSeconds = "10";
// Far above the run duration, so starting and closing have ample time and only a hanging program
// reaches the limit.
constexpr int kRunLimitMs = 60'000;

// What one finished run left behind. exit_code stays -1 when the program crashed or had to be
// killed, so it cannot be mistaken for one of the exit codes 0, 2 and 3 expected here.
struct ProgramRun {
  int exit_code = -1;
  std::vector<std::string> log_messages;  // stdout lines without their time stamps
  std::string out;
  std::string err;
};

// The program's environment, its temporary files in `temp_dir`; `password` nullopt leaves
// RAILMATE_PASSWORD unset.
QProcessEnvironment program_environment(const std::optional<std::string>& password, const QString& temp_dir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"RAILMATE_PASSWORD", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
    environment.remove(name);
  environment.insert("TMPDIR", temp_dir);
  if (password) environment.insert("RAILMATE_PASSWORD", QString::fromStdString(*password));
  return environment;
}

// Runs the program without a terminal.
ProgramRun run_program(const QStringList& arguments, const std::optional<std::string>& password,
                       const QString& temp_dir) {
  QProcess process;
  process.setProcessEnvironment(program_environment(password, temp_dir));
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(RAILMATE_EXECUTABLE, arguments);
  ProgramRun result;
  if (!process.waitForFinished(kRunLimitMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "railmate did not end within its --duration";
    return result;
  }
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  static const QRegularExpression line_shape(R"(^\d\d-\d\d \d\d:\d\d:\d\d (.*)$)");
  for (const QString& line : QString::fromStdString(result.out).split('\n', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = line_shape.match(line);
    result.log_messages.push_back(match.hasMatch() ? match.captured(1).toStdString()
                                                   : "(not a log line) " + line.toStdString());
  }
  return result;
}

// Gives each test its own simulator, temporary directory and settings file. dir has to be declared
// before config_file, whose initializer uses it. Runs within one test share all three, which is
// how a second run can find what the first one saved.
struct HeadlessProgram : ::testing::Test {
  sim::Simulator simulator{sim::options_on_free_ports()};
  QTemporaryDir dir;
  std::string config_file = dir.filePath("train_config.ini").toStdString();

  // The stream is a temporary, closed at the end of the statement, so the settings are on disk
  // before a program starts.
  void SetUp() override { std::ofstream(config_file) << simulator.config_section(); }

  // Passes the shared settings file and the fixed duration itself; a test that needs another of
  // either calls run_program directly.
  ProgramRun run(const QStringList& extra, const std::optional<std::string>& password) {
    return run_program(
        QStringList{"--headless", "--config", QString::fromStdString(config_file), "--duration", kRunDurationSeconds} +
            extra,
        password, dir.path());
  }
};

// The start sequence up to the hang-up, then the closing sequence at the end of the run.
const std::vector<std::string> kSessionLines{"获取KEY中...", "登录游戏...", "初始化数据...", "读取用户名称...",
                                             "读取游戏信息...", "正在读取玩家火车...(数量多可以能需要久点)",
                                             "读取玩家火车完毕!", "读取好友信息...", "刷新信息(显示)...",
                                             "检查奖励...", "检查奖励完毕", "检查路线完毕!", "开始挂机"};

// Whether the session lines appear in order from the first line on (other lines may come
// between them) and the run ends by stopping the hang-up.
bool played_session(const std::vector<std::string>& lines) {
  auto at = lines.begin();
  if (at == lines.end() || *at != kSessionLines.front()) return false;
  for (const std::string& line : kSessionLines) {
    // The search goes on from the last match, so a line that appears only before its predecessor
    // is not found and the order is enforced.
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
  }
  // lines cannot be empty here, because the first check has already returned for that case.
  return lines.back() == "取消挂机";
}

TEST_F(HeadlessProgram, LogsInLoadsThePlayerAndPrintsTheLogInOrder) {
  const ProgramRun first = run({"--qq", "10001"}, "railmate");
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_TRUE(played_session(first.log_messages)) << first.out;
  EXPECT_NE(first.err.find("railmate: ran 00:00:"), std::string::npos) << first.err;
  // The line end is part of the search because the program's own name is also railmate: its
  // closing summary holds "railmate:" and must not count as the password.
  EXPECT_EQ(first.out.find("railmate\n"), std::string::npos);  // the password never shows
  EXPECT_EQ(first.err.find("railmate\n"), std::string::npos);
  // Checked before the second run, which uses the same simulator and would add its own requests.
  EXPECT_EQ(simulator.main_server().recorder().with_path("/login").size(), 1u);
  EXPECT_FALSE(simulator.main_server().recorder().with_path("/traindb/MyDataList").empty());

  // The next run takes the password saved by the first.
  const ProgramRun second = run({"--qq", "10001", "--no-routes"}, std::nullopt);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_TRUE(played_session(second.log_messages)) << second.out;
}

// Killed outright, as a benchmark or a power cut ends it, a run that is no demo leaves no
// temporary folder behind.
TEST_F(HeadlessProgram, AKilledRunLeavesNoTemporaryFolder) {
  QProcess process;
  process.setProcessEnvironment(program_environment("railmate", dir.path()));
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(RAILMATE_EXECUTABLE, {"--headless", "--config", QString::fromStdString(config_file), "--qq", "10001",
                                      "--duration", kRunDurationSeconds});
  const QByteArray player_read = QStringLiteral("读取玩家火车完毕!").toUtf8();
  QByteArray out;
  while (!out.contains(player_read) && process.waitForReadyRead(kRunLimitMs)) out += process.readAllStandardOutput();
  ASSERT_TRUE(out.contains(player_read)) << out.toStdString();
  process.kill();
  process.waitForFinished();
  const QStringList left = QDir(dir.path()).entryList({"railmate-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST_F(HeadlessProgram, AlumniSiteTalksToTheAlumniServer) {
  const ProgramRun result = run({"--qq", "10001", "--site", "alumni"}, "railmate");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Both servers record their requests, so the pair of checks shows that the game data came from
  // the alumni server and not from both.
  EXPECT_FALSE(simulator.alumni_server().recorder().with_path("/traindb/MyDataList").empty());
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/traindb/MyDataList").empty());
}

TEST_F(HeadlessProgram, WrongPasswordPrintsTheServersMessage) {
  const ProgramRun result = run({"--qq", "10001"}, "wrong");
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_NE(result.err.find("您输入的帐号或密码不正确，请重新输入。"), std::string::npos) << result.err;
  // The refusal goes to stderr and ends the run before the first log line; the next check shows
  // that the open info was not asked for either.
  EXPECT_TRUE(result.log_messages.empty());
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/cgi-bin/appstage/userapp_getopeninfo.cgi").empty());
}

TEST_F(HeadlessProgram, PictureCodeWithoutTerminalFails) {
  // For this account the login needs a picture code. Nobody can type it without a terminal, so the
  // run ends before it sends /login.
  const ProgramRun result = run({"--qq", "10002"}, "railmate");
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_NE(result.err.find("no terminal"), std::string::npos) << result.err;
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/login").empty());
}

TEST_F(HeadlessProgram, NoPasswordAnywhereIsAConfigurationError) {
  // Neither the environment nor the fresh directory holds a password. That is a configuration
  // error with exit code 2, found before the first /check request, whereas a failed login gives 3.
  const ProgramRun result = run({"--qq", "10001"}, std::nullopt);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("RAILMATE_PASSWORD"), std::string::npos) << result.err;
  EXPECT_EQ(simulator.main_server().recorder().with_path("/check").size(), 0u);
}

TEST_F(HeadlessProgram, UsageErrorsExitWith2) {
  // No account, an account that is not a number, and an unknown site. run still supplies a usable
  // settings file, so the arguments are what is refused.
  for (const QStringList& arguments :
       {QStringList{}, QStringList{"--qq", "abc"}, QStringList{"--qq", "10001", "--site", "x"}}) {
    const ProgramRun result = run(arguments, "railmate");
    EXPECT_EQ(result.exit_code, 2) << arguments.join(' ').toStdString();
    EXPECT_FALSE(result.err.empty());
  }
}

TEST_F(HeadlessProgram, UnreachableLoginServerIsNamed) {
  // Matches both login hosts with the line break before them. The replacement puts back the break
  // and, through \1, the name, so only the address changes.
  static const QRegularExpression qq_hosts(R"(\n(qq_login|qq_captcha)=[^\n]*)");
  // Opening the file again truncates it, so these settings replace the ones SetUp wrote. Nothing
  // normally listens on port 1, so the connection fails.
  std::ofstream(config_file)
      << QString::fromStdString(simulator.config_section()).replace(qq_hosts, "\n\\1=http://127.0.0.1:1").toStdString();
  const ProgramRun result = run({"--qq", "10001"}, "railmate");
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_NE(result.err.find("could not be reached: http://127.0.0.1:1"), std::string::npos) << result.err;
  // The failed connection must not be reported as a problem with the picture code.
  EXPECT_EQ(result.err.find("picture code"), std::string::npos) << result.err;
}

TEST_F(HeadlessProgram, UnusableSettingsFileIsRefused) {
  // The link exists but its target does not, so opening it for writing would create the target.
  const std::string missing_target = dir.filePath("nowhere.ini").toStdString();
  std::filesystem::create_symlink(missing_target, dir.filePath("dangling.ini").toStdString());
  // The two links point at each other, so following either never reaches a file.
  std::filesystem::create_symlink(dir.filePath("loop_b.ini").toStdString(), dir.filePath("loop_a.ini").toStdString());
  std::filesystem::create_symlink(dir.filePath("loop_a.ini").toStdString(), dir.filePath("loop_b.ini").toStdString());
  // The name "." stands for the directory itself, which exists but is no file.
  for (const QString& name : {QString("."), QString("dangling.ini"), QString("loop_a.ini")}) {
    const ProgramRun result =
        run_program({"--headless", "--qq", "10001", "--config", dir.filePath(name)}, "railmate", dir.path());
    EXPECT_EQ(result.exit_code, 2) << name.toStdString();
    EXPECT_NE(result.err.find("cannot be used"), std::string::npos) << result.err;
  }
  // The program must not have created the target through the dangling link, nor have begun a login
  // with settings it cannot use.
  EXPECT_FALSE(std::filesystem::exists(missing_target));
  EXPECT_TRUE(simulator.main_server().recorder().with_path("/check").empty());
}

// The game answering the expiry message forever: the load says what it retries, and --duration
// or SIGTERM still ends the run.
struct EndlessExpiry : HeadlessProgram {
  void SetUp() override {
    HeadlessProgram::SetUp();
    simulator.faults().add(*sim::make_fault_rule("/traindb/MyDataList", "expired", -1));
  }
};

TEST_F(EndlessExpiry, RetriesAreLoggedAndDurationEndsTheRun) {
  // Called directly because run fixes a longer duration. Reaching the duration is a normal end
  // with exit code 0, even though the player was never loaded.
  const ProgramRun result =
      run_program({"--headless", "--qq", "10001", "--config", QString::fromStdString(config_file), "--duration", "3"},
                  "railmate", dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("读取游戏信息失败, 重试"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("读取玩家火车完毕!"), std::string::npos);
}

TEST_F(EndlessExpiry, SigtermEndsTheRunAtOnce) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("RAILMATE_PASSWORD", "railmate");
  environment.insert("TMPDIR", dir.path());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(RAILMATE_EXECUTABLE, {"--headless", "--qq", "10001", "--config", QString::fromStdString(config_file),
                                      "--duration", kRunDurationSeconds});
  std::string out;
  // Output arrives in pieces that may split the message, even inside a character, so it is
  // collected and searched as a whole. The loop also ends when the program exits or stays silent
  // up to the limit; the assertion below then reports it.
  while (out.find("读取游戏信息失败") == std::string::npos && process.waitForReadyRead(kRunLimitMs)) {
    out += process.readAllStandardOutput().toStdString();
  }
  ASSERT_NE(out.find("读取游戏信息失败"), std::string::npos) << out;
  // Sends SIGTERM, here known to arrive while the load is retrying.
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(10'000));
  // A process killed by an unhandled SIGTERM would count as CrashExit, so this shows that the
  // program caught the signal and closed itself.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

// Player data that cannot be read at the start: the account never plays, and the run ends with
// exit code 1 before its --duration, as --help says.
TEST_F(HeadlessProgram, UnreadablePlayerDataAtTheStartEndsTheRunWith1) {
  simulator.faults().add(*sim::make_fault_rule("/traindb/MyDataList", "malformed", -1));
  const ProgramRun result =
      run_program({"--headless", "--qq", "10001", "--config", QString::fromStdString(config_file), "--duration", "50"},
                  "railmate", dir.path());
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_NE(result.out.find("读取游戏信息失败, 保留原有数据"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("开始挂机"), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find("railmate: ran 00:00:5"), std::string::npos) << result.err;  // not at the end of --duration
}

// Uses no fixture: account, password, settings file and simulator are not given, and --demo has to
// provide for them all.
TEST(DemoProgram, StartsItsOwnSimulatorAndLogsTheDemoAccountIn) {
  QTemporaryDir dir;
  const ProgramRun result =
      run_program({"--headless", "--demo", "--duration", kRunDurationSeconds}, std::nullopt, dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(played_session(result.log_messages)) << result.out;
}

}  // namespace
}  // namespace railmate
