/*
 * Builds and filters the CR LF separated header text of a request. Two kinds of test are used: a
 * plain search for a name anywhere in the text, which decides whether a default is added, and a
 * match line by line, which decides what a GET drops. Defaults and body lines are appended as they
 * are, so text passed in must be empty or already end in CR LF.
 */
#include "header_rules.h"

#include <algorithm>
#include <cctype>

namespace railmate {

namespace {

// The casts keep bytes above 127 from reaching tolower as negative values, which would be
// undefined.
bool same_letters(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

constexpr std::string_view kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr std::string_view kAcceptLanguage = "Accept-Language: zh-cn\r\n";
constexpr std::string_view kFormType = "Content-Type: application/x-www-form-urlencoded\r\n";

// The length test comes first so that neither the index nor the comparison reads past a short
// line. "Content-Type: x" matches "Content-Type" because the character at index 12 is the colon.
bool named(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' &&
         std::equal(name.begin(), name.end(), line.begin(), same_letters);
}

}  // namespace

bool is_post(std::string_view method) {
  return method.size() == 4 && std::equal(method.begin(), method.end(), "POST", same_letters);
}

bool headers_mention(std::string_view headers, std::string_view name) {
  return std::search(headers.begin(), headers.end(), name.begin(), name.end(), same_letters) != headers.end();
}

std::string with_default_headers(std::string headers, std::string_view url) {
  if (!headers_mention(headers, "Accept: ")) headers += kAccept;
  if (!headers_mention(headers, "Referer: ")) {
    headers += "Referer: ";
    headers += url;
    headers += "\r\n";
  }
  if (!headers_mention(headers, "Accept-Language: ")) headers += kAcceptLanguage;
  return headers;
}

bool has_header_named(std::string_view headers, std::string_view name) {
  for (std::size_t start = 0; start < headers.size();) {
    std::size_t end = headers.find("\r\n", start);
    if (end == std::string_view::npos) end = headers.size();
    if (named(headers.substr(start, end - start), name)) return true;
    // After a last line without CR LF this lies past the end, which ends the loop.
    start = end + 2;
  }
  return false;
}

std::string other_server_headers() { return std::string(kAccept) + std::string(kAcceptLanguage); }

std::string with_body_headers(std::string headers, std::size_t body_size, ContentTypeRule rule) {
  if (body_size == 0) return headers;
  if (rule == ContentTypeRule::Always || !headers_mention(headers, "Content-Type: ")) {
    headers += kFormType;
  }
  headers += "Content-Length: " + std::to_string(body_size) + "\r\n";
  return headers;
}

std::string without_body_headers(std::string_view headers) {
  std::string kept;
  for (std::size_t start = 0; start < headers.size();) {
    std::size_t end = headers.find("\r\n", start);
    // Here the line keeps its CR LF, so the kept lines can be joined unchanged.
    end = end == std::string_view::npos ? headers.size() : end + 2;
    const std::string_view line = headers.substr(start, end - start);
    if (!named(line, "Content-Type") && !named(line, "Content-Length")) kept += line;
    start = end;
  }
  return kept;
}

}  // namespace railmate
