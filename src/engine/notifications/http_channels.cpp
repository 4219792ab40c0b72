/*
 * Turns a notification into an HTTP POST in two shapes and hands it to run_curl_transfer, whose
 * result is returned unchanged. Both send methods fill a fresh CurlTransfer each time, so nothing
 * carries over between calls, and pass on the caller's abandon flag so a running transfer can be
 * cut short.
 */
#include "engine/notifications/http_channels.h"

#include "engine/notifications/curl_transfer.h"

#include "core/json_text.h"

namespace railmate {
namespace {

constexpr const char* kHttpProtocols = "http,https";

}  // namespace

std::string webhook_json(const Notification& notification) {
  std::string json = "{\"qq\":";
  append_json_string(json, notification.qq);
  json += ",\"event\":";
  append_json_string(json, notification.event);
  json += ",\"title\":";
  append_json_string(json, notification.title);
  json += ",\"message\":";
  append_json_string(json, notification.body);
  // The time goes in as a bare number, the four texts before it as JSON strings through
  // append_json_string.
  json += ",\"time\":" + std::to_string(notification.unix_time) + "}";
  return json;
}

WebhookChannel::WebhookChannel(std::string url, std::string ca_file)
    : url_(std::move(url)), ca_file_(std::move(ca_file)) {}

Delivery WebhookChannel::send(const Notification& notification, const std::atomic<bool>* abandon) {
  CurlTransfer transfer;
  transfer.url = url_;
  transfer.protocols = kHttpProtocols;
  transfer.headers = {"Content-Type: application/json; charset=utf-8"};
  transfer.body = webhook_json(notification);
  transfer.ca_file = ca_file_;
  transfer.abandon = abandon;
  return run_curl_transfer(transfer);
}

NtfyChannel::NtfyChannel(std::string url, std::string ca_file) : url_(std::move(url)), ca_file_(std::move(ca_file)) {}

Delivery NtfyChannel::send(const Notification& notification, const std::atomic<bool>* abandon) {
  CurlTransfer transfer;
  transfer.url = url_;
  transfer.protocols = kHttpProtocols;
  // The title travels in a header, so it needs header_word to stay on one line and to encode
  // non-ASCII text; the body needs neither.
  transfer.headers = {"Content-Type: text/plain; charset=utf-8", "Title: " + header_word(notification.title)};
  transfer.body = notification.body;
  transfer.ca_file = ca_file_;
  transfer.abandon = abandon;
  return run_curl_transfer(transfer);
}

}  // namespace railmate
