#include <gtest/gtest.h>

#ifdef RAILMATE_WIDGET_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Every suite runs inside an application object, since waits spin its event loop; widget suites
// need the widget kind.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef RAILMATE_WIDGET_TESTS
  // Listing the tests runs this without the test environment; never reach for a display then.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
