#include "start_notices.h"

#include "core/app_config.h"
#include "core/front_end.h"
#include "core/text.h"
#include "core/threads.h"
#include "net/http_client.h"

#include <QObject>

#include <fstream>
#include <iterator>
#include <mutex>

namespace railmate {

bool hosts_check(FrontEnd& front_end, const std::filesystem::path& hosts_file) {
  std::ifstream file(hosts_file, std::ios::binary);
  // A file that cannot be opened reads as empty text, so the search below finds nothing and the
  // program goes on.
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (text.find("rq73mod") == std::string::npos) return true;
  front_end.show_message("请不要闭屏我们的广告! 虽然广告是有些烦人 但是 服务器 费用高昂! ");
  front_end.end_program(4);
  return false;
}

VersionNotice version_notice_from(const std::string& reply) {
  VersionNotice notice;
  const double newest = text_to_number(reply);
  // The page alone decides, without a comparison with kVersion: a reply of 5.6 sets the flag and
  // puts v5.6 into the caption.
  notice.update_available = newest != 2 && newest != 0;
  if (!notice.update_available) {
    notice.version_text = kVersion;
    return notice;
  }
  notice.version_text = std::string(kVersion) + "(可更新)";
  notice.notice = "Railmate提醒:   发现新版本! v" + reply + " beta!";
  return notice;
}

struct VersionCheck::Shared {
  std::mutex mutex;
  std::unique_ptr<QObject> receiver = std::make_unique<QObject>();  // lives on the starting thread
  ResultHandler on_result;
  // Made here rather than on the worker: it initialises libcurl, which on a second thread only
  // takes turns with the program's own start-up instead of running beside it.
  std::unique_ptr<HttpClient> http = std::make_unique<HttpClient>(HttpClient::OnAskingThread{});
  ThreadHandle thread;
};

VersionCheck::VersionCheck(std::string version_url, ResultHandler on_result) : shared_(std::make_shared<Shared>()) {
  shared_->on_result = std::move(on_result);
  // The worker holds a share of the state, its client among it, so nothing it touches can vanish
  // under it when the check is abandoned.
  shared_->thread = start_thread([shared = shared_, url = std::move(version_url)] {
    HttpRequest request;
    request.url = url;
    const VersionNotice notice = version_notice_from(shared->http->http_request(request));
    std::lock_guard lock(shared->mutex);
    if (!shared->receiver) return;
    QMetaObject::invokeMethod(
        shared->receiver.get(),
        [weak = std::weak_ptr<Shared>(shared), notice] {
          if (auto alive = weak.lock(); alive && alive->on_result) alive->on_result(notice);
        },
        Qt::QueuedConnection);
  });
}

VersionCheck::~VersionCheck() { abandon(); }

void VersionCheck::abandon() {
  std::lock_guard lock(shared_->mutex);
  // Deleting the receiver also discards a result still queued for it. This must happen on the
  // thread that started the check, where the QObject lives.
  shared_->receiver.reset();
  shared_->on_result = nullptr;
  kill_thread(shared_->thread);
  shared_->thread.reset();  // the worker holds the shared state; holding it back would keep both
}

void accept_update(FrontEnd& front_end, const AppConfig& config) {
  front_end.open_address(config.maker_download);
  front_end.end_program(0);
}

}  // namespace railmate
