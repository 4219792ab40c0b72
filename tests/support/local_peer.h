#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <optional>

namespace railmate {

// One of the Python peers in tests/engine/notifications/peers/, run as a child process: it prints "port N" and then one
// JSON line per message it receives.
class LocalPeer {
 public:
  explicit LocalPeer(const QString& script, const QStringList& arguments = {}) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(RAILMATE_TEST_PEERS "/") + script} + arguments);
    const std::optional<QByteArray> first = line(10'000);
    if (first && first->startsWith("port ")) port_ = first->mid(5).trimmed().toInt();
  }
  ~LocalPeer() {
    process_.kill();
    process_.waitForFinished();
  }

  int port() const { return port_; }
  QString url(const QString& path = QStringLiteral("/")) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
  }

  // The next message received, or nullopt when none came within `limit_ms` of real time.
  std::optional<QJsonObject> next(int limit_ms = 20'000) {
    const std::optional<QByteArray> text = line(limit_ms);
    if (!text) return std::nullopt;
    return QJsonDocument::fromJson(*text).object();
  }

 private:
  std::optional<QByteArray> line(int limit_ms) {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(limit_ms)) return std::nullopt;
    }
    return process_.readLine().trimmed();
  }

  QProcess process_;
  int port_ = 0;
};

// A self-signed certificate for 127.0.0.1, for a peer speaking TLS that the client is told to trust.
inline bool make_test_certificate(const QString& cert, const QString& key) {
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout", key, "-out", cert});
  return openssl.waitForFinished(60'000) && openssl.exitCode() == 0;
}

}  // namespace railmate
