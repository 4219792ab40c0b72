#include "core/encoding.h"

#include "core/text.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace railmate {

namespace {

// One iconv descriptor per conversion, so calls on different threads never share state.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (usable()) {
      iconv_close(cd_);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Appends the conversion of `in` to `out`. Stops at the first byte it cannot convert (an
  // invalid or cut sequence, or a character the target lacks), leaves `in` there and returns
  // false; true when all of `in` was converted.
  bool convert(std::string_view& in, std::string& out) {
    if (!usable()) {
      return false;
    }
    char buffer[4096];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t src_left = in.size();
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      const size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
      const int error = errno;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      in.remove_prefix(in.size() - src_left);
      if (result == static_cast<size_t>(-1) && error != E2BIG) {
        return false;
      }
    }
    return true;
  }

 private:
  bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

std::optional<std::string> convert_all(const char* to, const char* from, std::string_view in) {
  Converter converter(to, from);
  std::string out;
  if (!converter.convert(in, out)) {
    return std::nullopt;
  }
  return out;
}

// Byte length of the UTF-8 character that starts with `lead` (valid input assumed).
size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead < 0xE0) {
    return 2;
  }
  return lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::optional<std::string> utf8_to_gbk(std::string_view utf8) {
  if (!is_valid_utf8(utf8)) {
    return std::nullopt;
  }
  return convert_all("GBK", "UTF-8", utf8);
}

std::optional<std::string> utf8_to_gb18030(std::string_view utf8) {
  if (!is_valid_utf8(utf8)) {
    return std::nullopt;
  }
  return convert_all("GB18030", "UTF-8", utf8);
}

std::optional<std::string> gb18030_to_utf8(std::string_view bytes) { return convert_all("UTF-8", "GB18030", bytes); }

std::string local_code_page_bytes(std::string_view utf8) {
  const std::string valid = utf8_to_local(utf8);
  std::string_view in = valid;
  Converter converter("GBK", "UTF-8");
  std::string out;
  // Input is valid UTF-8 here, so every stop is a character GBK lacks: skip it whole.
  while (!converter.convert(in, out)) {
    out += '?';
    in.remove_prefix(std::min(in.size(), utf8_length(static_cast<unsigned char>(in.front()))));
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

}  // namespace railmate
