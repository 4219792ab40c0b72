#pragma once

#include <QObject>

class QWidget;

namespace railmate {

class ClickableLabel;

// The hint picture 图片框2 of the settings page: it explains the count box of 自动发送火车 while
// the user is at 选择框2 or 编辑框1, and goes when either loses the focus or the hint is clicked.
class DispatchHint : public QObject {
  Q_OBJECT

 public:
  // Puts the hidden hint on `page`, which holds 选择框2 and 编辑框1.
  explicit DispatchHint(QWidget& page);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_hint();

  QWidget* count_box_ = nullptr;
  ClickableLabel* picture_ = nullptr;
};

}  // namespace railmate
