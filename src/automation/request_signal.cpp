#include "request_signal.h"

#include <QCryptographicHash>

#include "core/app_config.h"
#include "core/encoding.h"

namespace railmate {

std::string request_signal(const AppConfig& config, std::string_view payload, int32_t sequence) {
  std::string text(payload);
  text.append(config.signal_salt).append(config.signal_marker).append(std::to_string(sequence));
  // The game hashes the text's bytes in the local code page.
  const std::string bytes = local_code_page_bytes(text);
  const QByteArray digest = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                     QCryptographicHash::Md5);
  return digest.toHex().toStdString();
}

}  // namespace railmate
