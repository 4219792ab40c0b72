#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>

#include <fstream>
#include <iostream>
#include <string>

#include "automation/game_tables.h"
#include "automation/play_state.h"
#include "core/text.h"
#include "game/cargo_catalogue.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "game/friends_loader.h"
#include "login/login_flow.h"
#include "browser_box.h"
#include "event_wait.h"
#include "claimed_refusals.h"
#include "main_window.h"
#include "simulator.h"
#include "started_simulator.h"

namespace railmate {
namespace {

using testing_support::wait_for;

// The main window after a login to the simulator's demo world, as the program opens it.
class MainWindowDemo : public testing_support::LoggedInSimulator {
 protected:
  MainWindowDemo() : LoggedInSimulator(ClockKind::Manual) {}

  // A failed wait is a fatal failure in SetUp, so the test body is then skipped instead of running
  // on a half-loaded session.
  void SetUp() override {
    window = std::make_unique<MainWindow>(account);
    window->show();
    ASSERT_TRUE(wait_for([&] { return account.play_state().refresh_enabled(); }, 60'000));
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowDemo, TheStartSequenceFillsThePagesOfTheWindow) {
  EXPECT_EQ(front_end.questions.front(), "首次登录 是否进行软件设置?\r\n按否 将使用默认设置!");
  EXPECT_FALSE(window->findChild<QLineEdit*>(QStringLiteral("编辑框_名字"))->text().isEmpty());
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("编辑框_金钱"))->text(), account.summary().money());
  EXPECT_GT(account.tables().trains.size(), 0);
  EXPECT_GT(account.friends().view.rowCount(), 0);
  EXPECT_TRUE(account.play_state().hangup_enabled());
}

TEST_F(MainWindowDemo, TheCatalogueLoadsAndSelectingAKindListsItsBuildings) {
  account.play_state().set_current_page(MainWindow::kCataloguePage);
  window->findChild<QPushButton*>(QStringLiteral("按钮_刷新图谱查询"))->click();
  const TableModel& passengers = account.cargo_catalogue().passengers;
  // Row 3 is selected next, so at least four rows are needed.
  ASSERT_GT(passengers.size(), 3);
  window->findChild<QTableView*>(QStringLiteral("超级列表框_图谱查询_乘客列表"))->selectRow(3);
  // No wait stands between the steps: the catalogue has to be loaded when click() returns, and the
  // buildings listed when selectRow() returns.
  EXPECT_GT(account.cargo_catalogue().buildings.size(), 0);
}

// The settings page's controls are the session's live settings: 自动发送 unticked without 保存
// holds the next ticks' dispatches, and a kind picked and saved reaches the next upgrade pass,
// all without a new session start.
TEST_F(MainWindowDemo, PageSettingsActWithoutANewSessionStart) {
  ManualClock& clock = static_cast<ManualClock&>(engine.clock());
  sim::Recorder& recorder = simulator.main_server().recorder();
  const auto dispatches = [&] {
    return recorder.with_path("/traindb/LocTrainDispatch").size() + recorder.with_path("/traindb/TrainDispatch").size();
  };
  const auto play = [&](int seconds) {
    for (int second = 0; second < seconds; ++second) clock.advance_ms(1000);
  };
  const auto credential_opens = [&] { return recorder.with_path("/cgi-bin/appstage/userapp_getopeninfo.cgi").size(); };
  const std::size_t opens_before = credential_opens();
  account.play_state().set_current_page(MainWindow::kSettingsPage);

  auto* auto_dispatch = window->findChild<QCheckBox*>(QStringLiteral("选择框2"));
  auto_dispatch->click();
  ASSERT_FALSE(account.settings().auto_dispatch);
  const std::size_t before = dispatches();
  play(120);  // trains of the demo world come back within about a minute
  EXPECT_EQ(dispatches(), before);
  auto_dispatch->click();
  play(120);
  EXPECT_GT(dispatches(), before);

  // The fastest kind the box offers: every route train of the demo world fits into it.
  const TrainKindChoice& kinds = account.train_kinds();
  const std::vector<CarDef>& cars = account.definitions().car_defs;
  ASSERT_FALSE(kinds.options.empty());
  std::size_t fastest = 0;
  for (std::size_t i = 1; i < kinds.options.size(); ++i) {
    if (text_to_number(cars[kinds.options[i].car_index].kph) > text_to_number(cars[kinds.options[fastest].car_index].kph))
      fastest = i;
  }
  const CarDef& target = cars[kinds.options[fastest].car_index];
  window->findChild<QComboBox*>(QStringLiteral("组合框_列车"))->setCurrentIndex(static_cast<int>(fastest));
  auto* auto_upgrade = window->findChild<QCheckBox*>(QStringLiteral("选择框8"));
  if (!auto_upgrade->isChecked()) auto_upgrade->click();
  window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
  EXPECT_EQ(engine.settings().account("10001").upgrade_train_kind, target.name);

  const std::size_t upgrades_before = recorder.with_path("/traindb/TrainUpgrade").size();
  window->findChild<QPushButton*>(QStringLiteral("按钮_不显示"))->click();  // redraws the tables: an upgrade pass
  const std::vector<sim::Request> upgrades = recorder.with_path("/traindb/TrainUpgrade");
  ASSERT_GT(upgrades.size(), upgrades_before);
  for (std::size_t i = upgrades_before; i < upgrades.size(); ++i) {
    EXPECT_NE(upgrades[i].body.find("\"pid\":" + target.id + "}"), std::string::npos) << upgrades[i].body;
  }
  EXPECT_EQ(credential_opens(), opens_before);  // no full start meanwhile
  // The upgrade pass asks for every selected train; the game refuses those the money no longer covers.
  testing_support::expect_refusals_among(simulator, {"not enough cash"});
}

// Resident memory of this process in MB, from the kernel's account of it.
double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // rfind with position 0 is a prefix test. "VmRSS:   102400 kB" loses its six-character label,
    // stod skips the blanks and stops at the unit, and 102400 / 1024 gives 100 MB.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  // Reached when the file or the line is missing; the caller's check for a value above 0 turns it
  // into a failure.
  return -1;
}

// The budget of the window with the demo world and no browser page shown; the simulator, which
// shares this process, counts against it too. Measured in a process of its own (this test run
// again alone), since earlier tests leave their memory behind.
TEST_F(MainWindowDemo, StaysUnderTheMemoryBudgetWithEveryPlainPageShown) {
  // The first run only starts the child and judges its exit. The child finds the variable set and
  // goes on to measure; without that mark each child would start another.
  if (!qEnvironmentVariableIsSet("RAILMATE_MEMORY_PROBE")) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RAILMATE_MEMORY_PROBE"), QStringLiteral("1"));
    probe.setProcessEnvironment(environment);
    // Passes the child's output on, so its failed expectations can be read in this run.
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The filter names this one test as suite.test, so no other test adds to the child's memory.
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(probe.waitForFinished(120'000));
    // Checked apart from the exit code, which means something only if the process did not crash.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    return;
  }
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
  for (int page = 0; page < pages->count(); ++page) {
    if (page == MainWindow::kMakerPage || page == MainWindow::kSeriesPage) continue;  // browser pages
    account.play_state().set_current_page(page);
    // Renders the page into a picture, so the memory that layout and painting take is in the
    // figure.
    window->grab();
  }
  const double resident = resident_mb();
  RecordProperty("resident_mb", std::to_string(resident));
  std::cout << "resident: " << resident << " MB" << std::endl;
  EXPECT_GT(resident, 0);
  EXPECT_LT(resident, 150);
  // The two browser pages were skipped, so their boxes must not have created a view; one would
  // make the measurement meaningless.
  for (const char* box : {"超文本浏览框1", "超文本浏览框2"}) {
    EXPECT_EQ(window->findChild<BrowserBox*>(QString::fromUtf8(box))->view(), nullptr) << box;
  }
}

TEST_F(MainWindowDemo, RoutePageButtonOpensTheRoutePageOfTheSession) {
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
  auto* button = window->findChild<QPushButton*>(QStringLiteral("按钮_线路管理"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled()) << "route management is on for the demo login";
  button->click();
  EXPECT_EQ(pages->currentIndex(), MainWindow::kRoutesPage);
  EXPECT_NE(pages->currentWidget()->findChild<QTabWidget*>(QStringLiteral("选择夹3")), nullptr);
  // Looked up by index while the routes page is showing: the contents of this page have to exist
  // without the test opening it.
  EXPECT_NE(pages->widget(MainWindow::kMidAutumnPage)->findChild<QWidget*>(QStringLiteral("功能区")), nullptr);
}

// With RAILMATE_SCREENSHOTS=<folder>: a picture of every page, main_<index>.png.
TEST_F(MainWindowDemo, Screenshots) {
  const QString folder = qEnvironmentVariable("RAILMATE_SCREENSHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "RAILMATE_SCREENSHOTS not set";
  QDir().mkpath(folder);
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
  for (int page = 0; page < pages->count(); ++page) {
    account.play_state().set_current_page(page);
    // Some pages need a further step before they show their content: an inner tab, a button, or a
    // loaded list with a row selected.
    if (page == MainWindow::kRoutesPage) window->findChild<QTabWidget*>(QStringLiteral("选择夹3"))->setCurrentIndex(1);
    if (page == MainWindow::kMidAutumnPage) window->findChild<QPushButton*>(QStringLiteral("按钮20"))->click();
    if (page == MainWindow::kCataloguePage) {
      window->findChild<QPushButton*>(QStringLiteral("按钮_刷新图谱查询"))->click();
      window->findChild<QTableView*>(QStringLiteral("超级列表框_图谱查询_乘客列表"))->selectRow(3);
    }
    // The condition never holds, so this just handles events for 300 ms to let the page settle;
    // the result has no use.
    wait_for([] { return false; }, 300);
    // The index is padded to two digits, so page 3 becomes main_03.png and the files sort in page
    // order.
    const QString file = QStringLiteral("%1/main_%2.png").arg(folder).arg(page, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
  }
}

}  // namespace
}  // namespace railmate
