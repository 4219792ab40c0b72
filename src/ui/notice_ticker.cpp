/*
 * Scrolls the notice lines through a label: the constructor shows the first one and starts a
 * timer, and each tick waits, moves the label up one pixel or brings in the next line below.
 */
#include "notice_ticker.h"

#include <QLabel>
#include <QTimer>

namespace railmate {

QStringList notice_lines(const QString& version) {
  return {QStringLiteral("发车的获得EXP是根据乘客而定"),
          QStringLiteral("如果出现卡死请等待几秒钟"),
          QStringLiteral("当前软件版本V") + version,
          QStringLiteral("软件为学习所用"),
          QStringLiteral("请下载后24小时内删除"),
          QStringLiteral("造成任何其他负面影响的"),
          QStringLiteral("与作者无关")};
}

NoticeTicker::NoticeTicker(QLabel& label, QStringList lines)
    : QObject(&label), label_(label), lines_(std::move(lines)) {
  label_.setText(lines_.value(0));
  label_.move(label_.x(), top_);
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &NoticeTicker::tick);
  timer->start(kTickMs);
}

void NoticeTicker::tick() {
  if (top_ == 0) {
    if (++paused_ < kRestTicks) return;
    paused_ = 0;
  } else if (top_ < -kEntry) {
    // Reached at -25; the next line starts at 24 and is at 0 after 24 more ticks. The index wraps
    // by the list size, so lines must not be empty.
    top_ = kEntry;
    index_ = (index_ + 1) % lines_.size();
    label_.setText(lines_.value(index_));
    label_.move(label_.x(), top_);
    return;
  }
  --top_;
  label_.move(label_.x(), top_);
}

}  // namespace railmate
