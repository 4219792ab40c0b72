#include "secret_keyring.h"

#ifdef RAILMATE_HAVE_KEYCHAIN
#include <QEventLoop>
#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <cstdlib>
#include <functional>
#endif

namespace railmate {

#ifdef RAILMATE_HAVE_KEYCHAIN
namespace {

constexpr const char* kService = "railmate";
constexpr int kAnswerLimitMs = 5000;

// Without a session bus the Secret Service cannot exist; asking would only wait or fail slowly.
bool session_bus_reachable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return runtime_dir != nullptr && *runtime_dir != '\0' && QFileInfo::exists(QString::fromUtf8(runtime_dir) + "/bus");
}

// Runs a job and waits for it a limited time; `on_success` sees the finished job. The job
// deletes itself when it ends, and the connection dies with the loop, so a job that answers
// after the limit touches nothing of ours.
bool run_job(QKeychain::Job* job, const std::function<void(QKeychain::Job&)>& on_success = {}) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  QEventLoop loop;
  bool succeeded = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
    succeeded = done->error() == QKeychain::NoError;
    if (succeeded && on_success) on_success(*done);
    loop.quit();
  });
  QTimer::singleShot(kAnswerLimitMs, &loop, &QEventLoop::quit);
  job->start();
  loop.exec();
  return succeeded;
}

}  // namespace

std::optional<std::string> SystemKeyring::read(const std::string& account) {
  if (!session_bus_reachable()) return std::nullopt;
  auto* job = new QKeychain::ReadPasswordJob(kService);
  job->setKey(QString::fromStdString(account));
  std::optional<std::string> password;
  run_job(job, [&password](QKeychain::Job& done) {
    password = static_cast<QKeychain::ReadPasswordJob&>(done).textData().toStdString();
  });
  return password;
}

bool SystemKeyring::write(const std::string& account, const std::string& password) {
  if (!session_bus_reachable()) return false;
  auto* job = new QKeychain::WritePasswordJob(kService);
  job->setKey(QString::fromStdString(account));
  job->setTextData(QString::fromStdString(password));
  return run_job(job);
}

#else

std::optional<std::string> SystemKeyring::read(const std::string&) { return std::nullopt; }
bool SystemKeyring::write(const std::string&, const std::string&) { return false; }

#endif

}  // namespace railmate
