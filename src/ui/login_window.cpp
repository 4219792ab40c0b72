/*
 * Puts a window around the engine's login flow. A login step copies the boxes into the flow, runs
 * it with busy_ set, and hands the outcome to handle(), which writes the flow back into the boxes
 * and acts on the result. The quick-login tab joins the same path: its browser's cookies go to the
 * HTTP client, and each finished page lets the flow try to take the login over. busy_ keeps steps
 * from overlapping while a login waits, and done_ blocks further ones after success. Where a lock
 * was given, the account's lock must be held before the login is announced.
 */
#include "login_window.h"

#include "app_account_lock.h"
#include "browser_box.h"
#include "browser_cookies.h"

#include "core/app_config.h"
#include "engine/account_login.h"
#include "engine/engine.h"
#include "net/http_client.h"
#include "login/qq_login.h"
#include "login/saved_accounts.h"
#include "login/start_notices.h"
#include "net/http_client.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace railmate {
namespace {

constexpr int kWindowWidth = 300;
constexpr int kWindowHeight = 272;
// The login button covers the code row until a code must be typed.
const QRect kCompactLoginButton(42, 89, 216, 96);
const QRect kCodeLoginButton(42, 143, 216, 40);
constexpr const char* kQuickLoginPath = "/cgi-bin/qlogin";

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// The friends site's passport page logs out whoever the browser held, then the quick-login page
// comes up (see fast_page_loaded).
QString passport_logout_url(const AppConfig& config, const std::string& qq) {
  return text_of(config.friends_passport + "/passport?action=logout&end&uin=" + qq);
}

// Hands the widget back with its own type, so creating, naming and storing it fit in one
// expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

}  // namespace

LoginWindow::LoginWindow(Engine& engine, AccountLock* lock, QWidget* parent)
    : QWidget(parent), engine_(engine), login_(engine.begin_login()), flow_(login_->flow()), lock_(lock) {
  setWindowTitle("Railmate - 登录");
  setFixedSize(kWindowWidth, kWindowHeight);
  // Built before the tab set because later siblings stack above earlier ones; the tabs then cover
  // the notice.
  build_update_notice();
  tabs_ = named(new QTabWidget(this), "选择夹1");
  tabs_->setGeometry(0, 0, kWindowWidth, kWindowHeight);
  auto* normal_tab = new QWidget;
  auto* fast_tab = new QWidget;
  tabs_->addTab(normal_tab, "普通登录");
  tabs_->addTab(fast_tab, "快速登录");
  build_normal_tab(normal_tab);
  build_fast_tab(fast_tab);
  fill_accounts();
  start_notices();
  // Comes last, as it writes to widgets made by the steps above and replaces their contents with
  // the flow's values.
  show_flow();
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::build_normal_tab(QWidget* tab) {
  auto* account_caption = new QLabel("QQ号码:", tab);
  account_caption->setGeometry(20, 14, 50, 20);
  account_box_ = named(new QComboBox(tab), "组合框账号");
  account_box_->setEditable(true);
  account_box_->setGeometry(72, 12, 186, 24);
  auto* password_caption = new QLabel("密  码:", tab);
  password_caption->setGeometry(20, 52, 50, 20);
  password_box_ = named(new QLineEdit(tab), "编辑框密码");
  password_box_->setEchoMode(QLineEdit::Password);
  password_box_->setGeometry(72, 50, 186, 24);

  code_caption_ = named(new QLabel("↓请输入验证码↓", tab), "标签3");
  code_caption_->setGeometry(42, 86, 216, 18);
  code_caption_->setAlignment(Qt::AlignCenter);
  code_box_ = named(new QLineEdit(tab), "编辑框3");
  code_box_->setGeometry(42, 108, 96, 28);
  picture_box_ = named(new QLabel(tab), "图片框1");
  picture_box_->setGeometry(146, 106, 112, 32);
  picture_box_->setScaledContents(true);
  picture_box_->setCursor(Qt::PointingHandCursor);
  picture_box_->setToolTip("看不清? 点击换一张");
  // A QLabel has no clicked signal, so eventFilter() turns a mouse release on the picture into a
  // click.
  picture_box_->installEventFilter(this);

  login_button_ = named(new QPushButton("登录", tab), "按钮登录");
  qzone_box_ = named(new QCheckBox("空间", tab), "选择框1");
  qzone_box_->setGeometry(20, 192, 56, 20);
  alumni_box_ = named(new QCheckBox("校友", tab), "选择框2");
  alumni_box_->setGeometry(90, 192, 56, 20);
  routes_box_ = named(new QCheckBox("线路管理(取消能快速进入游戏)", tab), "选择框3");
  routes_box_->setGeometry(20, 216, 260, 20);

  connect(login_button_, &QPushButton::clicked, this, &LoginWindow::press_login);
  // activated fires only on a choice by the user, so filling the list or resetting its index in
  // code starts nothing.
  connect(account_box_, &QComboBox::activated, this, &LoginWindow::account_chosen);
  // clicked, unlike toggled, is not emitted by setChecked, so writing the flow's state back into
  // the boxes does not call the slot again.
  connect(qzone_box_, &QCheckBox::clicked, this, &LoginWindow::site_box_clicked);
  connect(alumni_box_, &QCheckBox::clicked, this, &LoginWindow::site_box_clicked);
  connect(password_box_, &QLineEdit::returnPressed, this, &LoginWindow::press_login);
  connect(code_box_, &QLineEdit::returnPressed, this, &LoginWindow::press_login);
}

void LoginWindow::build_update_notice() {
  // Lies under the tab set, which hides to uncover it.
  update_caption_ = named(new QLabel(this), "标签_up");
  update_caption_->setGeometry(20, 40, 260, 70);
  update_caption_->setWordWrap(true);
  update_caption_->setAlignment(Qt::AlignCenter);
  auto* accept = named(new QPushButton("确认 - 更新", this), "按钮_更新");
  accept->setGeometry(30, 140, 110, 32);
  auto* decline = named(new QPushButton("取消 - 更新", this), "按钮_取消");
  decline->setGeometry(160, 140, 110, 32);
  connect(accept, &QPushButton::clicked, this, [this] { accept_update(engine_.front_end(), engine_.config()); });
  connect(decline, &QPushButton::clicked, this, [this] { tabs_->show(); });
}

void LoginWindow::build_fast_tab(QWidget* tab) {
  // The own cookie jar is required: connect_fast_browser() uses the box's profile, which is null
  // for a shared one.
  fast_browser_ = named(new BrowserBox(passport_logout_url(engine_.config(), ""), tab, BrowserBox::Profile::OwnJar),
                        "超文本浏览框1");
  fast_browser_->setGeometry(0, 0, kWindowWidth - 6, kWindowHeight - 30);
  loading_ = named(new QLabel("正在读入网页 loading...  (0%)", tab), "loading");
  loading_->setGeometry(10, 4, 260, 20);
  loading_->hide();
  // The signal comes before the first address loads, so the logout page's cookies, progress and
  // finish are already seen.
  connect(fast_browser_, &BrowserBox::view_created, this, &LoginWindow::connect_fast_browser);
}

void LoginWindow::connect_fast_browser(QWebEngineView* view) {
  // The quick login leaves its cookies in the browser; the HTTP client takes over the session
  // with them.
  connect(fast_browser_->profile()->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
          [this, view](const QNetworkCookie& cookie) {
            // The page's current URL supplies the host for a cookie without a domain; a cookie
            // that cannot be placed gives an empty line and is skipped.
            if (const std::string line = cookie_jar_line(cookie, view->url()); !line.empty()) {
              login_->http().add_cookies({line});
            }
          });
  connect(view, &QWebEngineView::loadProgress, this, [this](int percent) {
    // Only %1 is replaced and the second percent sign stays, so 42 shows as "(42%)"; at 100 the
    // label hides.
    loading_->setText(QString("正在读入网页 loading...  (%1%)").arg(percent));
    loading_->setVisible(percent < 100);
    loading_->raise();
  });
  connect(view, &QWebEngineView::loadFinished, this, &LoginWindow::fast_page_loaded);
}

void LoginWindow::fill_accounts() {
  account_box_->clear();
  for (const std::string& account : saved_accounts(engine_.store())) account_box_->addItem(text_of(account));
  // Adding the first item to an empty combo box selects it; -1 undoes that, so no saved account is
  // preselected.
  account_box_->setCurrentIndex(-1);
}

void LoginWindow::start_notices() {
  version_check_ = std::make_unique<VersionCheck>(engine_.config().maker_version,
                                                  [this](const VersionNotice& notice) { show_version_notice(notice); });
}

void LoginWindow::show_version_notice(const VersionNotice& notice) {
  // Kept even when there is no update, because the main window is later given this text.
  version_text_ = notice.version_text;
  if (!notice.update_available) return;
  update_caption_->setText(text_of(notice.notice));
  tabs_->hide();
}

void LoginWindow::take_boxes() {
  flow_.account = account_box_->currentText().trimmed().toStdString();
  // The password is passed on untrimmed, unlike the account and the code, since blanks may belong
  // to it.
  flow_.password_box = password_box_->text().toStdString();
  flow_.code_box = code_box_->text().trimmed().toStdString();
  flow_.route_management = routes_box_->isChecked();
}

void LoginWindow::show_flow() {
  const QSignalBlocker block_account(account_box_);
  // Rewritten only when it differs, which leaves the cursor alone in the usual case. Typed blanks
  // count as a difference: " 123" becomes "123" after take_boxes() has trimmed it.
  if (account_box_->currentText().toStdString() != flow_.account) account_box_->setEditText(text_of(flow_.account));
  password_box_->setText(text_of(flow_.password_box));
  code_box_->setText(text_of(flow_.code_box));
  QPixmap picture;
  const std::string& bytes = flow_.picture();
  if (!bytes.empty())
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
  // With no picture bytes the pixmap is null, which clears an earlier code picture.
  picture_box_->setPixmap(picture);
  qzone_box_->setChecked(flow_.site_qzone());
  alumni_box_->setChecked(flow_.site_alumni());
  routes_box_->setChecked(flow_.route_management);
  place_login_button();
}

void LoginWindow::place_login_button() {
  const bool code_row = flow_.layout() == LoginFlow::Layout::Code;
  // In the code layout the button starts at y 143, just below the picture's lower edge at 138 (106
  // + 32).
  login_button_->setGeometry(code_row ? kCodeLoginButton : kCompactLoginButton);
  code_caption_->setVisible(code_row);
  code_box_->setVisible(code_row);
  picture_box_->setVisible(code_row);
  login_button_->raise();
}

void LoginWindow::press_login() {
  if (busy_ || done_) return;
  take_boxes();
  // Takes the lock before anything is sent. Text that is not an account number skips this and goes
  // to the flow, whose outcome decides what happens.
  if (is_qq_account(flow_.account) && !account_allowed(flow_.account)) return;
  busy_ = true;
  login_button_->setEnabled(false);
  login_button_->setText("登录中...");
  // Events may be handled while this waits, so busy_ and the disabled button must be set before it
  // and cleared after it.
  const LoginFlow::Outcome outcome = flow_.press_login();
  login_button_->setText("登录");
  login_button_->setEnabled(true);
  busy_ = false;
  handle(outcome);
}

void LoginWindow::log_in_soon(const std::string& account, const std::string& password) {
  flow_.account = account;
  flow_.password_box = password;
  // The boxes must show the new values first, because press_login() reads them back through
  // take_boxes() and would otherwise overwrite the flow with the old text.
  show_flow();
  QTimer::singleShot(0, this, &LoginWindow::press_login);
}

void LoginWindow::account_chosen(int index) {
  if (busy_ || done_ || index < 0) return;
  take_boxes();
  busy_ = true;
  login_button_->setEnabled(false);
  picture_box_->setEnabled(false);
  const std::optional<LoginFlow::Outcome> outcome = flow_.choose_account(account_box_->itemText(index).toStdString());
  login_button_->setEnabled(true);
  picture_box_->setEnabled(true);
  busy_ = false;
  // Needed even without an outcome, as choosing an account may have changed the flow's fields;
  // handle() runs only when there is one.
  show_flow();
  if (outcome) handle(*outcome);
}

void LoginWindow::check_code() {
  if (busy_ || done_) return;
  take_boxes();
  busy_ = true;
  login_button_->setEnabled(false);
  picture_box_->setEnabled(false);
  const LoginFlow::Outcome outcome = flow_.check_code();
  login_button_->setEnabled(true);
  picture_box_->setEnabled(true);
  busy_ = false;
  handle(outcome);
}

void LoginWindow::site_box_clicked() {
  // Both site boxes share this slot, so the sender tells which one was clicked.
  if (sender() == qzone_box_) {
    flow_.set_site_qzone(qzone_box_->isChecked());
  } else {
    flow_.set_site_alumni(alumni_box_->isChecked());
  }
  // The flow decides the resulting pair, so both boxes are set from it and not just the one
  // clicked.
  qzone_box_->setChecked(flow_.site_qzone());
  alumni_box_->setChecked(flow_.site_alumni());
}

void LoginWindow::fast_page_loaded(bool) {
  // A page that finishes during another step, or after the login is done, is ignored.
  if (busy_ || done_) return;
  QWebEngineView* view = fast_browser_->view();
  take_boxes();
  busy_ = true;
  // Tried after every finished page, because the cookies gathered by then may already be enough;
  // no outcome means there was nothing to take over yet.
  const std::optional<LoginFlow::Outcome> outcome = flow_.take_over_fast_login();
  busy_ = false;
  if (outcome) {
    view->stop();
    handle(*outcome);
    return;
  }
  // Leads from the logout page, or any other page without a login, to the quick-login page. Once
  // there the path matches, so the page stays for the user and does not reload itself endlessly.
  if (view->url().path() != kQuickLoginPath) view->load(QUrl(text_of(quick_login_page_url(engine_.config()))));
}

void LoginWindow::handle(LoginFlow::Outcome outcome) {
  show_flow();
  switch (outcome) {
    case LoginFlow::Outcome::NeedCode: code_box_->setFocus(); return;
    case LoginFlow::Outcome::LoggedIn:
      // Checked again because a quick login can bring in an account that was never typed. On a
      // refusal done_ stays false and the window remains usable for another account.
      if (!account_allowed(flow_.logged_in()->qq)) return;
      // Set before the signal, so no key press or page load can begin a second login while the
      // main window is being prepared.
      done_ = true;
      version_check_.reset();  // a slow version page never delays the session
      hide();
      emit logged_in();
      return;
    case LoginFlow::Outcome::Incomplete:
    case LoginFlow::Outcome::Refused:
    case LoginFlow::Outcome::ProgramEnded: return;
  }
}

bool LoginWindow::account_allowed(const std::string& qq) {
  // Without a lock object every account is allowed. Asking again for the account already held
  // succeeds at once, so the repeated check after a login costs nothing.
  if (!lock_ || lock_->acquire(qq)) return true;
  engine_.front_end().show_message(AccountLock::refused_text(qq));
  return false;
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  // A filter sees mouse events even for a disabled widget, so the enabled state is tested here to
  // ignore clicks during a running step.
  if (watched == picture_box_ && event->type() == QEvent::MouseButtonRelease && picture_box_->isEnabled()) {
    check_code();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace railmate
