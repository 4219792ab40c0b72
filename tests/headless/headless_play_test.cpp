// A whole headless run against the simulator's demo world while the simulator misbehaves: the
// run recovers and keeps dispatching, ends at --duration with exit code 0 and stays idle between
// cycles.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "local_peer.h"
#include "simulator.h"
#include "terminal.h"

namespace railmate {
namespace {

class NoTerminal final : public Terminal {
 public:
  bool interactive() const override { return false; }
  std::optional<std::string> read_line(const std::string&, bool) override { return std::nullopt; }
};

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int count_of(const std::string& text, const std::string& piece) {
  int count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// A run of `accounts` for 30 s without saving passwords, log files or statistics (nothing goes
// to the state folder of whoever runs the tests); its settings file in `dir` is the simulator's
// section and then `more_settings`.
HeadlessOptions run_of(std::vector<std::string> accounts, const sim::Simulator& simulator, const QTemporaryDir& dir,
                       const std::string& more_settings = {}) {
  HeadlessOptions run;
  run.accounts = std::move(accounts);
  run.config_file = std::filesystem::path(dir.filePath("train_config.ini").toStdString());
  std::ofstream(*run.config_file) << simulator.config_section() << more_settings;
  run.duration_seconds = 30;
  run.save_password = false;
  run.log_file = false;
  run.statistics = false;
  return run;
}

// Everything the run finds around it in `dir`, and `password` for every account.
HeadlessEnvironment environment_in(const QTemporaryDir& dir, const std::string& password) {
  HeadlessEnvironment environment;
  environment.executable_dir = dir.path().toStdString();
  environment.hosts_file = dir.filePath("hosts").toStdString();
  environment.picture_dir = dir.path().toStdString();
  environment.password = password;
  return environment;
}

TEST(HeadlessPlay, RecoversFromTheSimulatorsFaultsAndKeepsDispatching) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world.demo = true;
  sim::Simulator simulator(options);
  const std::pair<const char*, const char*> faults[] = {
      {"/traindb/ProfilesList", "too-many"},  // the maintenance question, answered Yes without a terminal
      {"/traindb/MyDataList", "expired"},
      {"/traindb/PlatformUpdate", "error-res"},
      {"/traindb/TrainDispatch", "close"},
      {"/traindb/IndustriesUpdate", "close"},
  };
  for (const auto& [path, kind] : faults) simulator.faults().add(*sim::make_fault_rule(path, kind));
  simulator.faults().add(*sim::make_fault_rule("/traindb/", "close", -1, 0.03));  // replies dropped now and then
  // A request lost on the way leaves the program unsure what the game took; the game's refusals
  // of the guesses that follow are part of what this run recovers from.
  simulator.refusals().provoked_on_purpose();

  QTemporaryDir dir;
  const HeadlessOptions run = run_of({"10001"}, simulator, dir);
  const HeadlessEnvironment environment = environment_in(dir, "railmate");
  NoTerminal terminal;
  std::ostringstream out;
  std::ostringstream err;

  const double cpu_before = cpu_seconds();
  const auto wall_before = std::chrono::steady_clock::now();
  EXPECT_EQ(run_headless(run, environment, terminal, out, err), 0) << err.str();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
  const double cpu = cpu_seconds() - cpu_before;

  const std::string log = out.str();
  EXPECT_EQ(count_of(err.str(), "服务器维护!"), 1);
  EXPECT_GE(count_of(log, "发送一列火车["), 3) << log;
  EXPECT_NE(log.find("开始挂机"), std::string::npos);
  EXPECT_NE(err.str().find("railmate: ran 00:00:"), std::string::npos) << err.str();
  EXPECT_LT(wall, 40.0);
  // The simulator runs in this process too; a busy loop would take a whole core.
  EXPECT_LT(cpu / wall, 0.25) << cpu << " s CPU in " << wall << " s";
}

// Accounts in one run, side by side: each line says whose it is, both that log in play and are
// summed up; the one that cannot log in ends alone, and its exit code is the run's.
TEST(HeadlessPlay, SeveralAccountsPlaySideBySideWithTheirLinesPrefixed) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world.demo = true;
  options.qq.accounts = sim::demo_qq_accounts(2);
  sim::Simulator simulator(options);

  QTemporaryDir dir;
  // 10009 does not exist. The daily claims take a second each: left out, the starts are quick.
  HeadlessOptions run =
      run_of({"10001", "10009", "10003"}, simulator, dir, "\n[10001]\n自动领取奖品=0\n[10003]\n自动领取奖品=0\n");
  run.log_file = true;
  run.log_file_path = std::filesystem::path(dir.filePath("logs/activity.log").toStdString());
  HeadlessEnvironment environment = environment_in(dir, "wrong");  // the accounts' own passwords come first
  environment.account_passwords = {{"10001", "railmate"}, {"10003", "railmate"}};
  NoTerminal terminal;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_headless(run, environment, terminal, out, err), 3) << err.str();

  std::istringstream lines(out.str());
  std::map<std::string, int> playing;  // how dispatching goes on a real clock is the engine tests' to show
  for (std::string line; std::getline(lines, line);) {
    ASSERT_TRUE(line.starts_with("[10001] ") || line.starts_with("[10003] ")) << line;
    if (line.ends_with(" 开始挂机")) ++playing[line.substr(0, 8)];
  }
  EXPECT_EQ(playing["[10001] "], 1) << out.str();
  EXPECT_EQ(playing["[10003] "], 1) << out.str();
  EXPECT_NE(err.str().find("[10001] railmate: ran 00:00:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("[10003] railmate: ran 00:00:"), std::string::npos) << err.str();
  // Each account that played has its own log file, "-QQ" before the extension.
  for (const char* file : {"logs/activity-10001.log", "logs/activity-10003.log"}) {
    const std::filesystem::path path = dir.filePath(file).toStdString();
    ASSERT_TRUE(std::filesystem::exists(path)) << file;
    EXPECT_GT(std::filesystem::file_size(path), 0u) << file;
  }
}

// A login that fails ends a lone account at once, and the person hears of it.
TEST(HeadlessPlay, AFailedLoginIsNotifiedBeforeTheRunEnds) {
  sim::SimulatorOptions options = sim::options_on_free_ports();
  sim::Simulator simulator(options);
  LocalPeer webhook("http_receiver.py");
  QTemporaryDir dir;
  const HeadlessOptions run =
      run_of({"10001"}, simulator, dir, "notify_webhook=" + webhook.url("/hook").toStdString() + "\n");
  const HeadlessEnvironment environment = environment_in(dir, "wrong");
  NoTerminal terminal;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_headless(run, environment, terminal, out, err), 3) << err.str();
  const std::optional<QJsonObject> post = webhook.next();
  ASSERT_TRUE(post);
  const QJsonObject json = QJsonDocument::fromJson((*post)["body"].toString().toUtf8()).object();
  EXPECT_EQ(json["event"].toString(), "login_failed");
  EXPECT_EQ(json["qq"].toString(), "10001");
  EXPECT_FALSE((*post)["body"].toString().contains("wrong"));
}

// With the daily claims on, each account's start waits a second between claims. Accounts that
// shared one thread stalled in 检查奖励 for half a minute and more: one account's wait could not
// end while another's, begun inside it, still ran. Each account now starts and dispatches as
// quickly as it would alone.
TEST(HeadlessPlay, EveryAccountOfSeveralClaimsItsRewardsAndDispatchesAsQuicklyAsAlone) {
  const std::vector<std::string> accounts = {"10001", "10003", "10004"};
  sim::SimulatorOptions options = sim::options_on_free_ports();
  options.world.demo = true;
  options.qq.accounts = sim::demo_qq_accounts(static_cast<int>(accounts.size()));
  sim::Simulator simulator(options);

  QTemporaryDir dir;
  const HeadlessOptions run = run_of(accounts, simulator, dir);
  const HeadlessEnvironment environment = environment_in(dir, "railmate");
  NoTerminal terminal;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_headless(run, environment, terminal, out, err), 0) << err.str();

  // Seconds of the day a line was logged at: "[QQ] MM-DD HH:MM:SS message".
  const auto logged_at = [](const std::string& line) {
    const std::string time = line.substr(line.find("] ") + 8, 8);
    return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stoi(time.substr(6, 2));
  };
  struct Start {
    std::optional<int> claims_begin, claims_end, playing;
    int dispatched = 0;
  };
  std::map<std::string, Start> starts;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    Start& start = starts[line.substr(1, line.find(']') - 1)];
    if (line.ends_with(" 检查奖励...")) start.claims_begin = logged_at(line);
    if (line.ends_with(" 检查奖励完毕")) start.claims_end = logged_at(line);
    if (line.ends_with(" 开始挂机")) start.playing = logged_at(line);
    if (line.find("发送一列火车[") != std::string::npos) ++start.dispatched;
  }
  for (const std::string& qq : accounts) {
    const Start& start = starts[qq];
    ASSERT_TRUE(start.claims_begin && start.claims_end && start.playing) << qq << "\n" << out.str();
    // Alone, the claims take about three seconds (a second between them); a day boundary in
    // between would show as a negative span.
    const int claims_s = *start.claims_end - *start.claims_begin;
    EXPECT_GE(claims_s, 0) << qq;
    EXPECT_LE(claims_s, 8) << qq << "\n" << out.str();
    EXPECT_LE(*start.playing - *start.claims_end, 3) << qq;
    EXPECT_GE(start.dispatched, 3) << qq << "\n" << out.str();
  }
}

}  // namespace
}  // namespace railmate
