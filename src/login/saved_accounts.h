#pragma once

#include <string>
#include <vector>

namespace railmate {

class SettingsStore;

// The accounts offered for login: section names, in file order, that read as a number greater
// than 123 (so the configuration section and stray sections are never offered).
std::vector<std::string> saved_accounts(const SettingsStore& store);

}  // namespace railmate
