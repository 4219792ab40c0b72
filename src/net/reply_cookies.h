#pragma once

#include <string>
#include <string_view>

namespace railmate {

// "name=value;" for each Set-Cookie line of a reply header block, in order; attributes dropped.
std::string cookies_from_header_block(std::string_view header_block);

}  // namespace railmate
