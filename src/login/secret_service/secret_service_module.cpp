// The desktop keyring through QtKeychain, built as a module of its own: the program loads it
// (and with it QtKeychain and D-Bus) only when a password is to be read or kept and a session
// bus exists, so runs that never need a keyring never pay for it.
#include "core/clock.h"
#include "login/secret_keyring.h"

#include <QObject>
#include <QString>
#include <qt6keychain/keychain.h>

#include <functional>

namespace railmate {
namespace {

constexpr const char* kService = "railmate";
constexpr int64_t kAnswerLimitMs = 5000;
constexpr int64_t kPollUs = 10'000;

class SecretServiceKeyring final : public SecretKeyring {
 public:
  explicit SecretServiceKeyring(Clock& clock) : clock_(clock) {}

  std::optional<std::string> read(const std::string& account) override {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(QString::fromStdString(account));
    std::optional<std::string> password;
    run_job(job, [&password](QKeychain::Job& done) {
      password = static_cast<QKeychain::ReadPasswordJob&>(done).textData().toStdString();
    });
    return password;
  }

  bool write(const std::string& account, const std::string& password) override {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(QString::fromStdString(account));
    job->setTextData(QString::fromStdString(password));
    return run_job(job);
  }

 private:
  // Runs a job and waits for it on the clock a limited time; `on_success` sees the finished
  // job. The job deletes itself when it ends, and its connection dies with `listener`, so a job
  // that answers after the limit touches nothing of ours.
  bool run_job(QKeychain::Job* job, const std::function<void(QKeychain::Job&)>& on_success = {}) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject listener;
    bool finished = false;
    bool succeeded = false;
    QObject::connect(job, &QKeychain::Job::finished, &listener, [&](QKeychain::Job* done) {
      finished = true;
      succeeded = done->error() == QKeychain::NoError;
      if (succeeded && on_success) on_success(*done);
    });
    job->start();
    const int64_t deadline = clock_.now_ms() + kAnswerLimitMs;
    while (!finished && clock_.now_ms() < deadline) clock_.wait_us(kPollUs);
    return succeeded;
  }

  Clock& clock_;
};

}  // namespace
}  // namespace railmate

extern "C" __attribute__((visibility("default"))) railmate::SecretKeyring* railmate_secret_service_keyring(
    railmate::Clock* clock) {
  return new railmate::SecretServiceKeyring(*clock);
}
