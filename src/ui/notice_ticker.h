#pragma once

#include <QObject>
#include <QStringList>

class QLabel;
class QTimer;

namespace railmate {

// The scrolling notice: a line enters the label's frame from below in 24 steps, rests at the top
// for 3 seconds and leaves upwards, then the next line comes (after the last, the first).
class NoticeTicker : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 100;
  static constexpr int kRestTicks = 30;
  static constexpr int kEntry = 24;

  NoticeTicker(QLabel& label, QStringList lines);

  void tick();
  int index() const { return index_; }  // 0-based line shown

 private:
  QLabel& label_;
  QStringList lines_;
  int index_ = 0;
  int top_ = 0;
  int paused_ = 0;
};

// The notice texts; `version` as the window shows it ("5.5").
QStringList notice_lines(const QString& version);

}  // namespace railmate
