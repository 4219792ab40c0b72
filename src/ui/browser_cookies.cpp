#include "browser_cookies.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>

namespace railmate {

std::string cookie_jar_line(const QNetworkCookie& cookie, const QUrl& origin) {
  QString domain = cookie.domain();
  if (domain.isEmpty()) domain = origin.host();
  if (domain.isEmpty() || cookie.name().isEmpty()) return {};
  // A leading dot is how the browser marks a cookie for the subdomains too.
  const bool subdomains = domain.startsWith('.');
  const std::string path = cookie.path().isEmpty() ? "/" : cookie.path().toStdString();
  const qint64 expires = cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch();
  // Name and value stay the bytes the server sent.
  return (cookie.isHttpOnly() ? "#HttpOnly_" : "") + domain.toStdString() + '\t' + (subdomains ? "TRUE" : "FALSE") +
         '\t' + path + '\t' + (cookie.isSecure() ? "TRUE" : "FALSE") + '\t' + std::to_string(expires) + '\t' +
         cookie.name().toStdString() + '\t' + cookie.value().toStdString();
}

}  // namespace railmate
