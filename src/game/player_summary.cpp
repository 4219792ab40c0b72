#include "player_summary.h"

#include "core/property_change.h"
#include "core/json_fields.h"
#include "core/text.h"
#include "session/player_data.h"

namespace railmate {

QString PlayerSummary::money() const { return money_ ? QString::number(*money_) : QString(); }

void PlayerSummary::set_money(int64_t money) {
  // An unset optional equals no number, so a first value of 0 is still signalled.
  if (money_ == money) return;
  money_ = money;
  emit money_changed(this->money());
}

void PlayerSummary::set_experience(const QString& experience) {
  change_property(*this, experience_, experience, &PlayerSummary::experience_changed);
}

void PlayerSummary::set_level(const QString& level) { change_property(*this, level_, level, &PlayerSummary::level_changed); }

void PlayerSummary::set_name(const QString& name) { change_property(*this, name_, name, &PlayerSummary::name_changed); }

void PlayerSummary::set_vip(bool vip) { change_property(*this, vip_, vip, &PlayerSummary::vip_changed); }

void PlayerSummary::show(const PlayerDisplay& display) {
  if (!display.money.empty()) set_money(truncate_to_int64(text_to_number(display.money)));
  set_level(QString::fromStdString(display.level));
  set_experience(QString::fromStdString(display.experience));
  set_vip(display.vip_icon_visible);
}

}  // namespace railmate
