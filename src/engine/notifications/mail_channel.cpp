/*
 * Builds a plain-text mail from a notification and sends it over SMTP through run_curl_transfer.
 * The stored user serves as login name, envelope sender and From address alike, so the three come
 * from one setting. mail_message joins the headers, the blank line and the body, which mail_body
 * has rewritten with CRLF line ends.
 */
#include "engine/notifications/mail_channel.h"

#include "engine/notifications/curl_transfer.h"
#include "engine/notifications/notification_settings.h"

#include <QDateTime>

namespace railmate {
namespace {

// Lines end in CRLF (libcurl doubles a leading "." itself).
std::string mail_body(const std::string& text) {
  std::string body;
  std::size_t start = 0;
  // The bound is inclusive so that the piece after the last newline is kept: "a\nb" (size 3) gives
  // "a" from 0 and "b" from 2, then stops at start 4. Empty text yields one bare CRLF.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Text that already uses CRLF would otherwise end each line with two carriage returns.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    body += line + "\r\n";
    start = end + 1;
  }
  return body;
}

}  // namespace

std::string mail_message(const Notification& notification, const std::string& from, const std::string& to) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(notification.unix_time);
  return "Date: " + when.toString(Qt::RFC2822Date).toStdString() + "\r\n" +  //
         "From: " + one_line(from) + "\r\n" +                                 //
         "To: " + one_line(to) + "\r\n" +                                     //
         "Subject: " + header_word(notification.title) + "\r\n" +            //
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n"
         "\r\n" +
         mail_body(notification.body);
}

MailChannel::MailChannel(const NotificationSettings& settings, std::string password)
    : url_(settings.smtp),
      user_(settings.smtp_user),
      mail_to_(settings.mail_to),
      ca_file_(settings.ca_file),
      password_(std::move(password)) {}

Delivery MailChannel::send(const Notification& notification, const std::atomic<bool>* abandon) {
  CurlTransfer transfer;
  transfer.url = url_;
  transfer.protocols = "smtp,smtps";
  transfer.ca_file = ca_file_;
  transfer.abandon = abandon;
  transfer.mail_from = "<" + one_line(user_) + ">";
  transfer.mail_to = "<" + one_line(mail_to_) + ">";
  transfer.user = user_;
  transfer.password = password_;
  transfer.body = mail_message(notification, user_, mail_to_);
  return run_curl_transfer(transfer);
}

}  // namespace railmate
