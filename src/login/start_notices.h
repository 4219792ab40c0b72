#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace railmate {

class FrontEnd;
struct AppConfig;

inline constexpr const char* kSystemHostsFile = "/etc/hosts";

// The hosts file must not block the maker's advertising server. True when the program may go
// on; otherwise the user has been told why and the program is ending (exit code 4). A missing
// or unreadable file lets the program run.
bool hosts_check(FrontEnd& front_end, const std::filesystem::path& hosts_file = kSystemHostsFile);

inline constexpr const char* kVersion = "5.5";

struct VersionNotice {
  bool update_available = false;
  std::string version_text;  // "5.5", or "5.5(可更新)" when a newer version was announced
  std::string notice;        // the update notice's caption; empty without an update
};

// Reads the maker's version page: 2 means up to date, 0 or a text that is no number means no
// answer, any other number is the newest version.
VersionNotice version_notice_from(const std::string& reply);

// The version check on its own thread. The result is handed to `on_result` on the thread that
// started the check, through its event loop; a check that is abandoned or destroyed first never
// calls back, and a slow version page never delays anybody.
class VersionCheck {
 public:
  using ResultHandler = std::function<void(const VersionNotice&)>;

  VersionCheck(std::string version_url, ResultHandler on_result);
  ~VersionCheck();
  VersionCheck(const VersionCheck&) = delete;
  VersionCheck& operator=(const VersionCheck&) = delete;

  // Stops listening; the thread finishes on its own.
  void abandon();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// The update notice's "确认 - 更新": open the download page, then end the program.
void accept_update(FrontEnd& front_end, const AppConfig& config);

}  // namespace railmate
