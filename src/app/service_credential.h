#pragma once

#include <optional>
#include <string>

namespace railmate {

// The password systemd hands a service (LoadCredential=password:…): the file "password" in
// $CREDENTIALS_DIRECTORY, without a final line break; nullopt when there is none or it is empty.
std::optional<std::string> service_credential_password();

}  // namespace railmate
