#include "play_state.h"

#include "core/property_change.h"

namespace railmate {

namespace {

QString total_text(const std::optional<int64_t>& total) {
  // Only an unset total gives "-"; one that was set and came back to 0 shows "0".
  return total ? QString::number(*total) : QStringLiteral("-");
}

}  // namespace

QString PlayState::status(int part) const {
  if (part < 0 || part >= kStatusParts) return {};
  return status_[static_cast<size_t>(part)];
}

QString PlayState::hangup_caption() const {
  return hangup_running_ ? QStringLiteral("取消挂机") : QStringLiteral("开始挂机");
}

QString PlayState::exp_total_text() const { return total_text(exp_total_); }

QString PlayState::coins_total_text() const { return total_text(coins_total_); }

void PlayState::set_hangup_running(bool running) {
  if (hangup_running_ == running) return;
  // Stored before both signals, so a slot that reads the state or the derived caption already gets
  // the new one.
  hangup_running_ = running;
  emit hangup_running_changed(running);
  emit hangup_caption_changed(hangup_caption());
}

void PlayState::set_hangup_idle(bool idle) {
  change_property(*this, hangup_idle_, idle, &PlayState::hangup_idle_changed);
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

void PlayState::set_game_site(GameSite site) {
  change_property(*this, game_site_, site, &PlayState::game_site_changed);
}

void PlayState::set_status(int part, const QString& text) {
  // Checked before the cast, which would turn a negative part into a huge index.
  if (part < 0 || part >= kStatusParts) return;
  QString& field = status_[static_cast<size_t>(part)];
  if (field == text) return;
  field = text;
  emit status_changed(part, text);
}

void PlayState::set_activity(const QString& text) {
  // Idle goes off before the text changes here and on after it in set_idle, so a slot run between
  // the two steps doesn't find idle paired with a busy text.
  set_hangup_idle(false);
  set_status(kActivityPart, text);
}

void PlayState::set_idle() {
  set_status(kActivityPart, QStringLiteral("正在挂机。"));
  set_hangup_idle(true);
}

void PlayState::add_to_totals(int64_t exp, int64_t coins) {
  if (exp != 0) {
    // An unset total counts as 0 here, so a first gain of 500 stores 500 and the text goes from
    // "-" to "500".
    exp_total_ = exp_total() + exp;
    emit exp_total_changed(*exp_total_);
    emit exp_total_text_changed(exp_total_text());
  }
  if (coins != 0) {
    coins_total_ = coins_total() + coins;
    emit coins_total_changed(*coins_total_);
    emit coins_total_text_changed(coins_total_text());
  }
}

}  // namespace railmate
