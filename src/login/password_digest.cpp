#include "password_digest.h"

#include <QCryptographicHash>
#include <QString>

#include <array>
#include <cstring>

namespace railmate {
namespace {

using Md5 = std::array<unsigned char, 16>;

// Qt's own MD5: the first digest through OpenSSL's providers costs most of a millisecond, on
// the way to the login.
Md5 md5_raw(std::string_view bytes) {
  const QByteArray digest = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                     QCryptographicHash::Md5);
  Md5 out{};
  std::memcpy(out.data(), digest.constData(), out.size());
  return out;
}

std::string upper_hex(const Md5& digest) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// Only a view: the digest must outlive it. md5_raw() fills its own array, so its result can be
// assigned back to the digest viewed.
std::string_view as_view(const Md5& digest) { return {reinterpret_cast<const char*>(digest.data()), digest.size()}; }

}  // namespace

std::string md5_upper_hex(std::string_view bytes) { return upper_hex(md5_raw(bytes)); }

std::string low_byte_units(std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // 中 (U+4E2D) becomes the single byte 0x2D; ASCII stays unchanged.
  for (QChar unit : text) bytes += static_cast<char>(unit.unicode() & 0xFF);
  return bytes;
}

std::string password_digest(std::string_view password, std::string_view code) {
  Md5 hash = md5_raw(low_byte_units(password));
  hash = md5_raw(as_view(hash));
  hash = md5_raw(as_view(hash));
  const QString upper_code = QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())).toUpper();
  return md5_upper_hex(upper_hex(hash) + low_byte_units(upper_code.toStdString()));
}

}  // namespace railmate
