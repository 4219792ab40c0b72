#include "play_state.h"

#include "core/property_change.h"
#include "core/text.h"

namespace railmate {

namespace {

// A total's text plus `amount`, the text read by the to-number rule ("-" reads as 0).
QString added(const QString& total, int64_t amount) {
  const auto current = static_cast<int64_t>(text_to_number(total.toStdString()));
  return QString::number(current + amount);
}

}  // namespace

QString PlayState::status(int part) const {
  if (part < 0 || part >= kStatusParts) return {};
  return status_[static_cast<size_t>(part)];
}

void PlayState::set_hangup_caption(const QString& caption) {
  change_property(*this, hangup_caption_, caption, &PlayState::hangup_caption_changed);
}

void PlayState::set_hangup_enabled(bool enabled) {
  change_property(*this, hangup_enabled_, enabled, &PlayState::hangup_enabled_changed);
}

void PlayState::set_refresh_enabled(bool enabled) {
  change_property(*this, refresh_enabled_, enabled, &PlayState::refresh_enabled_changed);
}

void PlayState::set_confirm_routes_enabled(bool enabled) {
  change_property(*this, confirm_routes_enabled_, enabled, &PlayState::confirm_routes_enabled_changed);
}

void PlayState::set_route_management_enabled(bool enabled) {
  change_property(*this, route_management_enabled_, enabled, &PlayState::route_management_enabled_changed);
}

void PlayState::set_current_page(int page) {
  change_property(*this, current_page_, page, &PlayState::current_page_changed);
}

void PlayState::set_exp_total(const QString& total) {
  change_property(*this, exp_total_, total, &PlayState::exp_total_changed);
}

void PlayState::set_coins_total(const QString& total) {
  change_property(*this, coins_total_, total, &PlayState::coins_total_changed);
}

void PlayState::set_status(int part, const QString& text) {
  if (part < 0 || part >= kStatusParts) return;
  QString& field = status_[static_cast<size_t>(part)];
  if (field == text) return;
  field = text;
  emit status_changed(part, text);
}

void PlayState::add_to_totals(int64_t exp, int64_t coins) {
  if (exp != 0) set_exp_total(added(exp_total_, exp));
  if (coins != 0) set_coins_total(added(coins_total_, coins));
}

}  // namespace railmate
