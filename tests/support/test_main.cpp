#include <gtest/gtest.h>

#include "refusal_record.h"

#include <QtGlobal>

#ifdef RAILMATE_WIDGET_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// The simulator is as strict as the game: a request it refused in a test that did not provoke
// refusals on purpose is a fault of the program, even when the test's own checks passed.
class SimulatorRefusalCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { fail_on_left_behind(); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { fail_on_left_behind(); }

  static void fail_on_left_behind() {
    for (const std::string& line : sim::take_left_behind_refusals()) ADD_FAILURE() << "the simulator " << line;
  }
};

}  // namespace

// Every suite runs inside an application object, since waits spin its event loop; widget suites
// need the widget kind.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef RAILMATE_WIDGET_TESTS
  // Listing the tests runs this without the test environment; never reach for a display then.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  ::testing::UnitTest::GetInstance()->listeners().Append(new SimulatorRefusalCheck);
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
