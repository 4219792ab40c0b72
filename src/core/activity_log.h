#pragma once

#include <QAbstractListModel>
#include <QString>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace railmate {

class Clock;

// The activity log: time-stamped lines, newest first. Views and the headless printer observe
// line_logged, which sees every line; the model keeps only the newest kKeptLines, so hours of
// play do not grow it without end. Nothing is written to disk here.
class ActivityLog : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kKeptLines = 5'000;

  explicit ActivityLog(const Clock& clock, QObject* parent = nullptr);

  // "MM-DD HH:MM:SS " + message, inserted at the top. Callable from any thread; lines from
  // other threads are added on the log's own thread in call order.
  void log_line(const std::string& message);

  // Snapshot, newest first.
  std::vector<std::string> lines() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  void line_logged(const QString& line);

 private:
  // Moves the waiting lines into the list; runs on the log's thread.
  void take_pending();
  void drop_oldest_beyond_cap();

  const Clock& clock_;
  mutable std::mutex mutex_;
  std::vector<QString> pending_;  // logged, not yet in the list; call order
  std::deque<QString> lines_;     // oldest first, so appending and dropping the oldest stay cheap
};

}  // namespace railmate
