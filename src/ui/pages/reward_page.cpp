/*
 * Builds the reward page: two status lines and a grid of reward buttons that mirror the state held
 * by RewardPage. A click is only reported to RewardPage by index. Captions and enabled states come
 * back through button_changed, so the page decides nothing itself.
 */
#include <QGridLayout>
#include <QVBoxLayout>

#include "automation/reward_page.h"
#include "pages.h"
#include "widgets.h"

namespace railmate {

namespace {

// Used for both the first fill and later updates, so the two cannot show a button differently.
void show_button(QPushButton* widget, const RewardButton& button) {
  widget->setText(button.caption);
  widget->setEnabled(button.enabled);
}

}  // namespace

QWidget* make_reward_page(const MainWindowState& state, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  RewardPage& rewards = state.rewards;
  auto* days = named_label("标签8", {}, page);
  show_text(days, rewards.days_text(), &rewards, &RewardPage::days_text_changed);
  auto* claims = named_label("标签9", {}, page);
  show_text(claims, rewards.claims_text(), &rewards, &RewardPage::claims_text_changed);
  layout->addWidget(days);
  layout->addWidget(claims);
  auto* grid = new QGridLayout;
  std::vector<QPushButton*> buttons;
  for (int k = 0; k < RewardPage::kButtons; ++k) {
    // Object names count from 1 while RewardPage counts from 0, so button 0 is named with the
    // suffix 1.
    const std::string name = "按钮_奖励_" + std::to_string(k + 1);
    auto* button = named_button(name.c_str(), {}, page);
    button->setMinimumHeight(40);
    show_button(button, rewards.button(k));
    QObject::connect(button, &QPushButton::clicked, &rewards, [&rewards, k] { emit rewards.button_clicked(k); });
    // Three buttons to a row: k = 4 lands in row 1, column 1.
    grid->addWidget(button, k / 3, k % 3);
    buttons.push_back(button);
  }
  // The lambda keeps its own copy of the pointer list, as the local vector is gone after the
  // return. An index outside the list is ignored.
  QObject::connect(&rewards, &RewardPage::button_changed, page, [&rewards, buttons](int k) {
    if (k >= 0 && k < static_cast<int>(buttons.size())) show_button(buttons[k], rewards.button(k));
  });
  layout->addLayout(grid);
  layout->addWidget(named_label(
      "标签10",
      QStringLiteral("奖励说明:\r\n         1.选择了获得火车那不是一列火车 而是可以选择升级自己本身有的火车!"), page));
  layout->addStretch();
  return page;
}

}  // namespace railmate
