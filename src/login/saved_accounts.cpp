/*
 * Filters the store's section names by numeric value, keeping their order: "123" is left out,
 * "124" is offered.
 */
#include "saved_accounts.h"

#include "core/settings_store.h"
#include "core/text.h"

namespace railmate {

std::vector<std::string> saved_accounts(const SettingsStore& store) {
  std::vector<std::string> accounts;
  for (std::string& section : store.sections()) {
    if (text_to_int(section) > 123) accounts.push_back(std::move(section));
  }
  return accounts;
}

}  // namespace railmate
