#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace railmate {

// The servers only know GET and POST: POST in any case is sent as POST, anything else as GET.
bool is_post(std::string_view method);

// True when `name` (e.g. "Referer: ") appears anywhere in the header text, in any case.
bool headers_mention(std::string_view headers, std::string_view name);

// True when a line of the CR LF separated header text is a `name` header ("Name:", any case).
bool has_header_named(std::string_view headers, std::string_view name);

// Appends the browser defaults (Accept, Referer = the URL, Accept-Language) the caller's header
// lines lack, after the caller's lines.
std::string with_default_headers(std::string headers, std::string_view url);

enum class ContentTypeRule {
  Always,       // the simple way appends its Content-Type even when the caller gave one
  WhenMissing,  // the timed way only when the caller gave none
};

// Appends Content-Type and Content-Length for a POST body; an empty body gets neither.
std::string with_body_headers(std::string headers, std::size_t body_size, ContentTypeRule rule);

// The header lines without any Content-Type or Content-Length line: what a GET keeps of a POST's.
std::string without_body_headers(std::string_view headers);

// The lines of a request that a redirect sent to another server: the browser defaults without
// a Referer, which would name the first URL with its query.
std::string other_server_headers();

}  // namespace railmate
