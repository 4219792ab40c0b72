// The small controls of the main window: the version text, the hint of the dispatch count and the
// two address labels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

#include "main_window_fixture.h"
#include "notice_ticker.h"
#include "views/clickable_label.h"

namespace railmate {
namespace {

using testing_support::child;
using testing_support::click_label;
using testing_support::MainWindowFixture;

// Builds each window from the shared fixture state with just the version text and the two
// addresses replaced. The fixture is a member and the windows are locals of the tests, so a window
// is gone before the objects it was given.
class MainWindowControls : public ::testing::Test {
 protected:
  MainWindowFixture fixture;

  std::unique_ptr<MainWindow> make_window(const std::string& version_text, const std::string& support_mail,
                                          const std::string& maker_site = "http://maker.example/") {
    MainWindowState state = fixture.state();
    state.version_text = version_text;
    state.support_mail = support_mail;
    state.maker_site = maker_site;
    return std::make_unique<MainWindow>(state);
  }
};

// Sends the focus event straight to the widget, so the tests need neither a shown window nor real
// keyboard focus.
void send_focus(QWidget* widget, QEvent::Type type) {
  QFocusEvent event(type, Qt::OtherFocusReason);
  QApplication::sendEvent(widget, &event);
}

// The notice line shown after the ticker moved on `lines` times.
QString notice_after(QLabel& notice, int lines) {
  auto* ticker = notice.findChild<NoticeTicker*>();
  for (int moved = 0; moved < lines; ++moved) {
    const QString shown = notice.text();
    // Stops as soon as the text changes. The bound of 1000 ticks keeps a ticker that never moves
    // on from hanging the test; the comparison in the caller then fails instead.
    for (int tick = 0; tick < 1000 && notice.text() == shown; ++tick) ticker->tick();
  }
  return notice.text();
}

TEST_F(MainWindowControls, VersionTextFromTheStartupCheckInCaptionAndNotice) {
  for (const char* version : {"5.5", "5.5(可更新)"}) {
    auto window = make_window(version, "");
    EXPECT_EQ(window->windowTitle().toStdString(), std::string("Railmate v") + version + " beta");
    EXPECT_EQ(notice_after(*child<QLabel>(*window, "透明标签"), 2).toStdString(),
              std::string("当前软件版本V") + version);
  }
}

TEST_F(MainWindowControls, DispatchHintShowsAtTheBoxesAndGoesWithTheirFocusOrAClick) {
  auto window = make_window("5.5", "");
  auto* dispatch = child<QCheckBox>(*window, "选择框2");
  auto* count = child<QLineEdit>(*window, "编辑框1");
  auto* hint = child<ClickableLabel>(*window, "图片框2");
  ASSERT_TRUE(dispatch && count && hint);
  // The window is never shown here, so isVisible() would be false throughout; isHidden() tells
  // whether the hint itself was hidden.
  EXPECT_TRUE(hint->isHidden());

  const bool dispatch_was = dispatch->isChecked();
  dispatch->click();
  EXPECT_FALSE(hint->isHidden());
  EXPECT_NE(dispatch->isChecked(), dispatch_was);  // the box still works as a switch
  send_focus(dispatch, QEvent::FocusOut);
  EXPECT_TRUE(hint->isHidden());

  send_focus(count, QEvent::FocusIn);
  EXPECT_FALSE(hint->isHidden());
  send_focus(count, QEvent::FocusOut);
  EXPECT_TRUE(hint->isHidden());

  // Brings the hint back first, so that the click is what hides it.
  send_focus(count, QEvent::FocusIn);
  click_label(hint);
  EXPECT_TRUE(hint->isHidden());
}

TEST_F(MainWindowControls, AddressLabelsOpenTheConfiguredAddressesOrAreNotShown) {
  struct Case {
    const char* label;
    std::string mail, site;
    std::vector<std::string> opened;  // empty: the label is hidden
  };
  // The last two cases give only the address of the other label, which shows that neither label
  // falls back on it.
  const Case cases[] = {
      {"标签13", "bugs@maker.example", "", {"mailto:bugs@maker.example"}},
      {"标签14", "", "http://maker.example/site", {"http://maker.example/site"}},
      {"标签13", "", "http://maker.example/site", {}},
      {"标签14", "bugs@maker.example", "", {}},
  };
  for (const Case& test : cases) {
    // The recorder is shared by all cases, so what an earlier case opened has to go.
    fixture.front_end.opened.clear();
    auto window = make_window("5.5", test.mail, test.site);
    auto* label = child<ClickableLabel>(*window, test.label);
    ASSERT_NE(label, nullptr) << test.label;
    EXPECT_EQ(label->isHidden(), test.opened.empty()) << test.label;
    // The event reaches a hidden label too, so the cases with an empty list also prove that such a
    // click opens nothing.
    click_label(label);
    EXPECT_EQ(fixture.front_end.opened, test.opened) << test.label;
  }
  auto window = make_window("5.5", "bugs@maker.example");
  EXPECT_EQ(child<ClickableLabel>(*window, "标签13")->text(), QStringLiteral("发现BUG请发邮件：bugs@maker.example"));
}

}  // namespace
}  // namespace railmate
