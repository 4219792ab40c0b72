#include "login_flow.h"

#include "saved_passwords.h"

#include "core/app_config.h"
#include "core/front_end.h"
#include "core/settings_facade.h"

namespace railmate {

LoginFlow::LoginFlow(LoginServices services) : services_(services) {}

void LoginFlow::set_site_qzone(bool ticked) {
  site_qzone_ = ticked;
  // With site_qzone_ alone ticked, unticking it turns site_alumni_ on, so game_base_url() still
  // matches a ticked box.
  if (!site_qzone_ && !site_alumni_) site_alumni_ = true;
}

void LoginFlow::set_site_alumni(bool ticked) {
  site_alumni_ = ticked;
  if (!site_qzone_ && !site_alumni_) site_qzone_ = true;
}

std::optional<LoginFlow::Outcome> LoginFlow::choose_account(const std::string& chosen) {
  account = chosen;
  password_box = kSavedPasswordPlaceholder;
  if (!checked_account_.empty() && checked_account_ != account) return check_code();
  return std::nullopt;
}

void LoginFlow::run_account_check() {
  // Only a QQ number goes into the check's query; anything else has no code to fetch.
  const CodeCheck check = is_qq_account(account) ? check_account(services_.qq, account) : CodeCheck{};
  picture_ = check.picture;
  // Recorded even for text that is no QQ number, so choose_account() can tell that the check
  // belongs to another account.
  checked_account_ = account;
  code_box = check.code;
}

LoginFlow::Outcome LoginFlow::check_code() {
  run_account_check();
  // A code of the server's own: nobody has to read a picture. During an attempt the login
  // button is disabled, so a fresh code after a refusal waits for the next press.
  if (code_box.find('!') != std::string::npos) {
    layout_ = Layout::Compact;
    if (!attempting_) return press_login();
  }
  return Outcome::NeedCode;
}

LoginFlow::Outcome LoginFlow::press_login() {
  if (attempting_) return Outcome::Incomplete;
  if (password_box.empty() || !is_qq_account(account)) {
    services_.qq.front_end.show_message("请填写完整信息!");
    return Outcome::Incomplete;
  }
  // In Compact layout the press fetches a code itself; in Code layout another check would
  // overwrite what the user typed.
  if (layout_ == Layout::Compact) run_account_check();
  if (code_box.empty()) {
    layout_ = Layout::Code;
    return Outcome::NeedCode;
  }
  attempting_ = true;
  const Outcome outcome = attempt_login();
  attempting_ = false;
  return outcome;
}

LoginFlow::Outcome LoginFlow::attempt_login() {
  const std::string password =
      password_box == kSavedPasswordPlaceholder ? services_.passwords.load(account) : password_box;
  if (password.empty()) {
    password_box.clear();
    services_.qq.front_end.show_message("请输入密码!");
    return Outcome::Incomplete;
  }
  const QqLoginResult result = qq_login(services_.qq, account, password, code_box);
  switch (result.status) {
    case QqLoginResult::Status::LoggedIn: finish_login(account, result.g_tk, &password); return Outcome::LoggedIn;
    case QqLoginResult::Status::ProgramEnded: return Outcome::ProgramEnded;
    case QqLoginResult::Status::Refused: break;
  }
  password_box = kSavedPasswordPlaceholder;
  check_code();
  return Outcome::Refused;
}

std::optional<LoginFlow::Outcome> LoginFlow::take_over_fast_login() {
  const FastLoginCheck check = fast_login_check(services_.qq);
  if (check.program_ended) return Outcome::ProgramEnded;
  if (check.qq <= 1000) return std::nullopt;
  finish_login(std::to_string(check.qq), check.g_tk, nullptr);
  return Outcome::LoggedIn;
}

// What the login remembers goes into the file in one replace, made in the background: a replace
// waits for the disk twice, and the way to the player data need not.
void LoginFlow::finish_login(const std::string& qq, const std::string& g_tk, const std::string* password) {
  logged_in_ = LoggedInAccount{qq, g_tk, game_base_url()};
  LoginKeys keys;
  keys.route_management = route_management;
  if (site_qzone_ && site_alumni_) keys.alternate_sites = true;
  if (password) {
    services_.passwords.save(qq, *password, keys);
  } else {
    services_.settings.set_login_keys_in_background(qq, keys);
  }
}

std::string LoginFlow::game_base_url() const {
  // 空间 wins when both sites are ticked; the hang-up alternates between them later.
  return site_qzone_ ? services_.qq.config.game_qzone : services_.qq.config.game_alumni;
}

}  // namespace railmate
