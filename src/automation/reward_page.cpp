/*
 * Keeps the reward page's texts, claim count and buttons and signals their changes, with button
 * indexes checked before they reach the array.
 */
#include "reward_page.h"

#include "core/property_change.h"

namespace railmate {

namespace {

bool valid_button(int index) { return index >= 0 && index < RewardPage::kButtons; }

}  // namespace

RewardButton RewardPage::button(int index) const {
  // The false is spelled out because a default RewardButton is enabled; kNoButton also ends up
  // here.
  if (!valid_button(index)) return RewardButton{{}, {}, false};
  return buttons_[static_cast<size_t>(index)];
}

void RewardPage::set_days_text(const QString& text) {
  change_property(*this, days_text_, text, &RewardPage::days_text_changed);
}

void RewardPage::set_claims_text(const QString& text) {
  change_property(*this, claims_text_, text, &RewardPage::claims_text_changed);
}

void RewardPage::set_claims_left(int claims) {
  change_property(*this, claims_left_, claims, &RewardPage::claims_left_changed);
}

void RewardPage::set_button(int index, const RewardButton& button) {
  if (!valid_button(index)) return;
  RewardButton& field = buttons_[static_cast<size_t>(index)];
  // Compares caption, item id and enabled together, so refilling a button with equal content stays
  // silent.
  if (field == button) return;
  field = button;
  emit button_changed(index);
}

}  // namespace railmate
