#include "main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QListView>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "automation/play_state.h"
#include "core/activity_log.h"
#include "core/front_end.h"
#include "core/settings_facade.h"
#include "engine/account_session.h"
#include "game/player_summary.h"
#include "main_window_dispatch_hint.h"
#include "notice_ticker.h"
#include "pages/feature_pages.h"
#include "pages/main_page.h"
#include "pages/pages.h"
#include "pages/widgets.h"
#include "pages/settings_page.h"
#include "site_picture.h"
#include "tray_icon.h"
#include "views/clickable_label.h"

namespace railmate {

namespace {

// Where the log group, its list and the 最大化 label sit: normal and enlarged.
struct LogLayout {
  // group and label are in window coordinates, list is relative to the group, because log_list_ is
  // a child of log_group_.
  QRect group;
  QRect list;
  QPoint label;
};
// Normal: the pages end at y = 26 + 354 = 380, the group runs from 385 to 385 + 137 = 522, and the
// bottom row starts at 524. Enlarged: 23 to 523 covers the pages but still leaves that row free.
const LogLayout kLogNormal{{7, 385, 746, 137}, {6, 13, 740, 116}, {712, 382}};
const LogLayout kLogEnlarged{{6, 23, 754, 500}, {6, 13, 740, 480}, {712, 20}};

// The order must match ToolButton, because a caption's index is the number toolbar_clicked gets:
// 官方网站 is entry 5, kOpenMakerSite.
const char* const kToolButtons[] = {"更改用户", "软件界面", "好友列表", "软件设置",
                                    "帮助说明", "官方网站", "列车图谱", "Railmate系列"};

QString coming_text(const char* what) { return QStringLiteral("%1即将推出。").arg(QString::fromUtf8(what)); }

}  // namespace

// The state is copied, but its play and log are QObjects and so only references; both must outlive
// the window. session_ stays null unless the session constructor sets it.
MainWindow::MainWindow(const MainWindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("主窗口"));
  setWindowTitle(QStringLiteral("Railmate v") + QString::fromStdString(state_.version_text) + QStringLiteral(" beta"));
  setFixedSize(kWidth, kHeight);
  make_toolbar();
  make_pages();
  make_log_group();
  make_bottom_row();
  make_status_bar();
  tray_ = new TrayIcon(*this);
}

// Takes back the check that looks at this window's browser boxes; left in place it would answer
// false once they are gone. session_ is null for a window made without a session or when the
// session died first.
MainWindow::~MainWindow() {
  if (session_) session_->set_browser_boxes_check({});
}

void MainWindow::make_toolbar() {
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("工具条1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolbar->setGeometry(0, 0, kWidth, 24);
  for (int button = 0; button < static_cast<int>(std::size(kToolButtons)); ++button) {
    if (button > 0) toolbar->addSeparator();
    QAction* action = toolbar->addAction(QString::fromUtf8(kToolButtons[button]));
    action->setObjectName(QString::fromUtf8(kToolButtons[button]));
    // The index is captured by value, so each action keeps its own after the loop: 好友列表 arrives as
    // toolbar_clicked(2).
    connect(action, &QAction::triggered, this, [this, button] { toolbar_clicked(button); });
  }
}

// Tabs must be added in the order of Page, whose values are used as tab indices. A feature without
// data still gets a tab with a placeholder text, or the pages after it would move down by one.
void MainWindow::make_pages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("选择夹1"));
  pages_->setGeometry(2, 26, kWidth - 4, 354);
  // Eleven captions in the window's width, without scroll arrows.
  QFont tab_font = pages_->tabBar()->font();
  tab_font.setPointSizeF(tab_font.pointSizeF() * 0.8);
  pages_->tabBar()->setFont(tab_font);
  settings_page_ = new SettingsPage(state_, pages_);
  // Needs the finished settings page, since it looks up its boxes there. The page becomes its
  // parent and deletes it.
  new DispatchHint(*settings_page_);
  const QString maker = QString::fromStdString(state_.maker_site);
  pages_->addTab(new MainPage(state_, pages_), QStringLiteral("软件界面"));
  pages_->addTab(make_friends_page(state_, pages_), QStringLiteral("好友列表"));
  pages_->addTab(settings_page_, QStringLiteral("软件设置"));
  pages_->addTab(make_help_page(state_, pages_), QStringLiteral("帮助说明"));
  pages_->addTab(make_reward_page(state_, pages_), QStringLiteral("连续登录"));
  pages_->addTab(make_text_page(QStringLiteral("官方网站: ") + maker, pages_), QStringLiteral("官方网站"));
  pages_->addTab(state_.routes ? make_route_page(*state_.routes, pages_)
                                : make_text_page(coming_text("线路管理"), pages_),
                 QStringLiteral("线路管理"));
  pages_->addTab(make_collections_page(
                     state_, [this] { state_.play.set_current_page(kCataloguePage); }, pages_),
                 QStringLiteral("乘客图谱"));
  pages_->addTab(make_catalogue_page(state_, pages_), QStringLiteral("图谱查询"));
  pages_->addTab(state_.mid_autumn ? make_mid_autumn_page(*state_.mid_autumn, pages_)
                                    : make_text_page(coming_text("中秋猜题"), pages_),
                 QStringLiteral("中秋猜题"));
  pages_->addTab(make_text_page(QStringLiteral("Railmate系列: ") + maker, pages_), QStringLiteral("Railmate系列"));
  PlayState& play = state_.play;
  // Set before the connections are made: adding the first tab already emits currentChanged(0),
  // which would overwrite the page kept in PlayState.
  pages_->setCurrentIndex(play.current_page());
  connect(&play, &PlayState::current_page_changed, pages_, &QTabWidget::setCurrentIndex);
  // The two connections do not chase each other, because the tab widget emits currentChanged only
  // when the index really changes.
  connect(pages_, &QTabWidget::currentChanged, &play, &PlayState::set_current_page);
}

void MainWindow::make_log_group() {
  log_group_ = new QGroupBox(QStringLiteral("日志"), this);
  log_group_->setObjectName(QStringLiteral("分组框2"));
  log_list_ = new QListView(log_group_);
  log_list_->setObjectName(QStringLiteral("列表框1"));
  log_list_->setModel(&state_.log);
  // Lets the view measure one row and reuse its size, which keeps a long log cheap to lay out.
  log_list_->setUniformItemSizes(true);
  log_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A child of the window, not of the group, so it has to be placed and raised separately.
  log_size_ = new ClickableLabel(QStringLiteral("最大化"), this);
  log_size_->setObjectName(QStringLiteral("最大化"));
  log_size_->setCursor(Qt::PointingHandCursor);
  log_size_->setStyleSheet(QStringLiteral("color: #0645ad;"));
  log_size_->adjustSize();
  connect(log_size_, &ClickableLabel::clicked, this, &MainWindow::toggle_log_size);
  place_log_group(false);
}

void MainWindow::place_log_group(bool enlarged) {
  const LogLayout& layout = enlarged ? kLogEnlarged : kLogNormal;
  log_group_->setGeometry(layout.group);
  log_list_->setGeometry(layout.list);
  log_size_->move(layout.label);
}

// The label's text is the only record of the present size: it names what the next click does, so
// 最大化 means the log is normal now.
void MainWindow::toggle_log_size() {
  const bool enlarge = log_size_->text() == QStringLiteral("最大化");
  log_size_->setText(enlarge ? QStringLiteral("最小化") : QStringLiteral("最大化"));
  place_log_group(enlarge);
  if (enlarge) {
    log_group_->raise();
  } else {
    // Lowering the log and then the pages leaves the pages at the bottom with the log directly
    // above them; the other order would put the log underneath.
    log_group_->lower();
    pages_->lower();
  }
  // Last, because the label overlaps the group in both layouts and a raised group would cover it.
  log_size_->raise();
}

void MainWindow::make_bottom_row() {
  auto* safe_mode = new QCheckBox(QStringLiteral("安全模式 (发送列车速度慢 能使用收集图谱功能)"), this);
  safe_mode->setObjectName(QStringLiteral("选择框17"));
  safe_mode->setGeometry(9, 527, 380, 22);
  const auto show_safe_mode = [this, safe_mode] {
    safe_mode->setChecked(state_.settings.account(state_.qq).safe_mode);
  };
  show_safe_mode();
  // Follows changes made elsewhere, but only in this account's section; other sections are
  // ignored.
  connect(&state_.settings, &SettingsFacade::changed, safe_mode, [show_safe_mode, this](const QString& section) {
    if (section.toStdString() == state_.qq) show_safe_mode();
  });
  // Uses clicked, which setChecked does not emit, so correcting the box here cannot loop. The box
  // shows the action's answer: ticked by the user but answered false, it goes back to unticked.
  connect(safe_mode, &QCheckBox::clicked, this,
          [this, safe_mode](bool checked) { safe_mode->setChecked(state_.actions.safe_mode_clicked(checked)); });

  auto* notice_group = new QGroupBox(this);
  notice_group->setObjectName(QStringLiteral("分组框9"));
  notice_group->setGeometry(400, 524, 353, 26);
  auto* shape = new QFrame(notice_group);
  shape->setObjectName(QStringLiteral("外形框1"));
  shape->setGeometry(4, 3, 345, 20);
  auto* notice = new QLabel(shape);
  notice->setObjectName(QStringLiteral("透明标签"));
  notice->setGeometry(0, 0, 345, 20);
  notice->setAlignment(Qt::AlignCenter);
  new NoticeTicker(*notice, notice_lines(QString::fromStdString(state_.version_text)));
}

void MainWindow::make_status_bar() {
  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("状态条1"));
  status->setSizeGripEnabled(false);
  status->setGeometry(0, kHeight - 22, kWidth, 22);
  PlayState& play = state_.play;
  auto* site = new QLabel(status);
  site->setObjectName(QStringLiteral("当前状态"));
  site->setFixedSize(22, 18);
  site->setAlignment(Qt::AlignCenter);
  const auto show_site = [site](GameSite shown) {
    site->setPixmap(site_picture(shown));
    site->setToolTip(site_name(shown));
  };
  show_site(play.game_site());
  connect(&play, &PlayState::game_site_changed, site, show_site);
  status->addWidget(site);
  // Status part 0 shows no text: it is narrower by the room of the status picture.
  static constexpr int kPartWidths[PlayState::kStatusParts] = {34, 130, 40, 260, 40, 60, 80};
  std::vector<QLabel*> parts;
  for (int part = 0; part < PlayState::kStatusParts; ++part) {
    auto* label = new QLabel(play.status(part), status);
    label->setObjectName(QStringLiteral("状态条1_%1").arg(part));
    label->setMinimumWidth(kPartWidths[part]);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->addWidget(label, part == PlayState::kActivityPart ? 1 : 0);
    parts.push_back(label);
  }
  connect(&play, &PlayState::status_changed, status, [parts](int part, const QString& text) {
    if (part >= 0 && part < static_cast<int>(parts.size())) parts[part]->setText(text);
  });
}

bool MainWindow::ask(const char* question) { return state_.front_end.ask_yes_no(question, true); }

// Only a Yes clears the pending flag here, and it does so before the wait, so a setup broken off
// halfway is not offered again. The window is shown first because start_session calls show() only
// after this returns.
void MainWindow::start() {
  SettingsFacade& settings = state_.settings;
  if (settings.account(state_.qq).first_login_pending &&
      state_.front_end.ask_yes_no("首次登录 是否进行软件设置?\r\n按否 将使用默认设置!", false)) {
    show();
    settings.set_first_login_pending(state_.qq, false);
    state_.play.set_current_page(kSettingsPage);
    // Checked first: if the setup were already done, setup_finished might not come again and the
    // loop would wait for nothing.
    if (!settings_page_->setup_done()) {
      QEventLoop wait;
      connect(settings_page_, &SettingsPage::setup_finished, &wait, &QEventLoop::quit);
      connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
      wait.exec();
    }
    state_.play.set_current_page(kMainPage);
  }
  const std::string site = state_.maker_site;
  state_.log.log_line("");
  state_.log.log_line("系统：欢迎使用《Railmate程序》" + site + "  当前版本: V" + kVersion + "  ");
  state_.log.log_line("广告合作与BUG反馈: " + site);
}

void MainWindow::toolbar_clicked(int button) {
  if (!settings_page_->setup_done() && state_.play.current_page() == kSettingsPage) {
    if (!ask("是否取消本次修改?")) return;
    settings_page_->give_up_setup();
  }
  switch (button) {
    case kSwitchUser:
      if (ask("是否进行切换用户?")) switch_user();
      break;
    case kShowMain:
    case kShowFriends:
    case kShowSettings:
    case kShowHelp:
      state_.play.set_current_page(button - 1);
      check_maker_page(official_box_);
      break;
    case kOpenMakerSite: state_.front_end.open_address(state_.maker_site + "?l"); break;
    case kShowCollections: state_.play.set_current_page(kCollectionsPage); break;
    case kShowSeries: state_.play.set_current_page(kSeriesPage); break;
    default: break;
  }
}

// The flag must be set before close(), or closeEvent would ask about quitting and end the program
// instead of just this window. closeEvent removes the tray icon again, so remove() has to bear a
// second call.
void MainWindow::switch_user() {
  state_.actions.switch_user();
  closing_confirmed_ = true;
  tray_->remove();
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_confirmed_) {
    if (!ask("是否退出软件?")) {
      event->ignore();
      return;
    }
    // Set before end_program, so another close arriving while that runs does not ask twice.
    closing_confirmed_ = true;
    hide();
    state_.actions.end_program();
  }
  tray_->remove();
  event->accept();
}

void MainWindow::close_without_asking() {
  closing_confirmed_ = true;
  close();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  const QString qq = QString::fromStdString(state_.qq);
  const QString version = QString::fromStdString(state_.version_text);
  const QString balloon = QStringLiteral("登陆用户：") + state_.summary.name() + "(" + qq + ")\n" +
                          QStringLiteral("当前版本：V") + version + "\n" + QStringLiteral("使用交流：") +
                          QString::fromStdString(state_.maker_site);
  // Deferred: hiding inside the state change would undo the minimising on some window managers.
  QTimer::singleShot(0, tray_, [this, qq, balloon] {
    // Asked again because the window may have been restored before the timer fired.
    if (isMinimized()) tray_->hide_window(QStringLiteral("列车小镇 QQ:") + qq, balloon);
  });
}

}  // namespace railmate
