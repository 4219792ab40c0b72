#pragma once

#include <QAbstractListModel>
#include <QString>
#include <mutex>
#include <string>
#include <vector>

namespace railmate {

class Clock;

// The activity log: time-stamped lines, newest first. Views and the headless printer observe
// line_logged; nothing is written to disk here.
class ActivityLog : public QAbstractListModel {
  Q_OBJECT

 public:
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

  const Clock& clock_;
  mutable std::mutex mutex_;
  std::vector<QString> pending_;  // logged, not yet in the list; call order
  std::vector<QString> lines_;    // oldest first, so appending stays cheap
};

}  // namespace railmate
