#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace railmate {

// One of the nine reward buttons 按钮_奖励_1 … 按钮_奖励_9: caption = what it gives, item_id = its
// tag (the offered item's id).
struct RewardButton {
  QString caption;
  QString item_id;
  bool enabled = true;

  bool operator==(const RewardButton&) const = default;
};

// The page 连续登录 (选择夹1 page 4): the labels, the claims left (the tag of 图片框1) and the
// nine buttons, numbered 0 … 8 here (button k + 1 on the window, row by row on a 3 × 3 grid).
// Signals its changes so the GUI binds to it.
class RewardPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString days_text READ days_text WRITE set_days_text NOTIFY days_text_changed)
  Q_PROPERTY(QString claims_text READ claims_text WRITE set_claims_text NOTIFY claims_text_changed)
  Q_PROPERTY(int claims_left READ claims_left WRITE set_claims_left NOTIFY claims_left_changed)

 public:
  static constexpr int kButtons = 9;
  static constexpr int kNoButton = -1;

  using QObject::QObject;

  QString days_text() const { return days_text_; }      // 标签8
  QString claims_text() const { return claims_text_; }  // 标签9
  int claims_left() const { return claims_left_; }      // daily_claims_left
  // The button the automatic claim presses; kNoButton until a fill matched the keyword. Kept for
  // the life of the main window.
  int auto_claim_button() const { return auto_claim_button_; }
  // Buttons outside 0 … kButtons − 1 read as an empty, disabled button.
  RewardButton button(int index) const;

  void set_days_text(const QString& text);
  void set_claims_text(const QString& text);
  void set_claims_left(int claims);
  void set_auto_claim_button(int index) { auto_claim_button_ = index; }
  // Indexes outside 0 … kButtons − 1 are ignored.
  void set_button(int index, const RewardButton& button);
  // A click on button `index`, from the GUI or from the automatic claim.
  void click(int index) { emit button_clicked(index); }

 signals:
  void days_text_changed(const QString& text);
  void claims_text_changed(const QString& text);
  void claims_left_changed(int claims);
  void button_changed(int index);
  // A click on a button (see click); the daily reward's claim_daily_reward is connected to it.
  void button_clicked(int index);

 private:
  QString days_text_ = QStringLiteral("你已经连续登录了 【 0 】 天\r\n\r\n7天后可以额外获得:");
  QString claims_text_;
  int claims_left_ = 0;
  int auto_claim_button_ = kNoButton;
  std::array<RewardButton, kButtons> buttons_;
};

}  // namespace railmate
