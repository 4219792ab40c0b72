/*
 * Shows an explanatory label under the settings page's count box while it is of use. A click on
 * the check box or focus entering the count box brings it up; focus leaving either box, or a click
 * on the label, hides it. The boxes are found by object name, so the page must have built them
 * first.
 */
#include "main_window_dispatch_hint.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

#include "views/clickable_label.h"

namespace railmate {

DispatchHint::DispatchHint(QWidget& page) : QObject(&page) {
  auto* dispatch_box = page.findChild<QCheckBox*>(QStringLiteral("选择框2"));
  count_box_ = page.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
  picture_ = new ClickableLabel(QStringLiteral("发送满这个数量的火车后停止自动发送\n0 为不限数量 (点击关闭)"), &page);
  picture_->setObjectName(QStringLiteral("图片框2"));
  picture_->setStyleSheet(QStringLiteral("background: #ffffe1; color: #333; border: 1px solid #8c8c8c; padding: 3px;"));
  picture_->adjustSize();
  picture_->hide();
  connect(picture_, &ClickableLabel::clicked, picture_, &QWidget::hide);
  if (dispatch_box) {
    connect(dispatch_box, &QCheckBox::clicked, this, &DispatchHint::show_hint);
    dispatch_box->installEventFilter(this);
  }
  if (count_box_) count_box_->installEventFilter(this);
}

bool DispatchHint::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == count_box_) show_hint();
  // No test of watched is needed: the filter sits on these two boxes only.
  if (event->type() == QEvent::FocusOut) picture_->hide();
  return QObject::eventFilter(watched, event);
}

void DispatchHint::show_hint() {
  // Just below the count box, wherever the page's layout put it.
  if (count_box_) picture_->move(count_box_->mapTo(picture_->parentWidget(), QPoint(0, count_box_->height() + 2)));
  picture_->raise();
  picture_->show();
}

}  // namespace railmate
