#pragma once

#include "qq_login.h"

#include <optional>
#include <string>

namespace railmate {

class SavedPasswords;
class SettingsFacade;

// What the login window needs besides the QQ login operations.
struct LoginServices {
  QqLoginContext qq;
  SettingsFacade& settings;
  SavedPasswords& passwords;
};

// A finished login: what the session starts from.
struct LoggedInAccount {
  std::string qq;
  std::string g_tk;
  std::string game_base_url;
};

// The login window's logic without its widgets: the values of its boxes, the layout of the
// code row and the handlers the window's events run. The GUI binds widgets to these fields; the
// headless front-end fills them from the command line.
class LoginFlow {
 public:
  // Password box text meaning "use the account's saved password".
  static constexpr const char* kSavedPasswordPlaceholder = "☆.!Kept Pwd!.☆";

  enum class Layout { Compact, Code };

  enum class Outcome {
    Incomplete,    // a message said what is missing
    NeedCode,      // the user must type the code shown in picture()
    Refused,       // the server's message was shown; a fresh code has been checked
    LoggedIn,      // logged_in() holds the account
    ProgramEnded,  // the program is ending
  };

  explicit LoginFlow(LoginServices services);

  // Box contents.
  std::string account;
  std::string password_box;
  std::string code_box;
  bool route_management = true;

  bool site_qzone() const { return site_qzone_; }
  bool site_alumni() const { return site_alumni_; }
  // Ticks or unticks one site box; at least one of the two stays ticked.
  void set_site_qzone(bool ticked);
  void set_site_alumni(bool ticked);

  Layout layout() const { return layout_; }
  const std::string& picture() const { return picture_; }
  const std::string& checked_account() const { return checked_account_; }
  const std::optional<LoggedInAccount>& logged_in() const { return logged_in_; }

  // An account picked from the saved list: its saved password will be used, and the code is
  // checked again when it was checked for another account (nullopt when it was not).
  std::optional<Outcome> choose_account(const std::string& chosen);

  // Asks whether a picture code is needed; a code supplied by the server logs in at once.
  Outcome check_code();

  // The login button.
  Outcome press_login();

  // Completes a login finished in the quick-login page, when somebody is logged in there.
  // nullopt when nobody is.
  std::optional<Outcome> take_over_fast_login();

 private:
  void run_account_check();
  Outcome attempt_login();
  // `password` is the one typed or saved, nullptr after a quick login.
  void finish_login(const std::string& qq, const std::string& g_tk, const std::string* password);
  std::string game_base_url() const;

  LoginServices services_;
  bool site_qzone_ = true;
  bool site_alumni_ = false;
  Layout layout_ = Layout::Compact;
  std::string picture_;
  std::string checked_account_;
  bool attempting_ = false;
  std::optional<LoggedInAccount> logged_in_;
};

}  // namespace railmate
