/*
 * Log lines are stamped on the calling thread, wait in pending_, and are moved by take_pending on
 * the log's own thread into lines_, which the model shows in reverse. One mutex guards both
 * containers, but the row notices and line_logged go out with it released. Views answer such
 * notices by calling rowCount and data, which take the same mutex, and it is not recursive, so
 * holding it there would deadlock.
 */
#include "core/activity_log.h"

#include "core/clock.h"

#include <QThread>

namespace railmate {

ActivityLog::ActivityLog(const Clock& clock, QObject* parent) : QAbstractListModel(parent), clock_(clock) {}

void ActivityLog::log_line(const std::string& message) {
  const std::string stamp = clock_text(clock_, unix_now(clock_), 0);
  const QString line = QString::fromStdString(stamp + ' ' + message);
  bool first_pending = false;
  {
    // Queued under the lock, so lines from every thread keep the order of their calls.
    std::lock_guard lock(mutex_);
    // Only the line that finds the queue empty posts a call; later ones ride along, since
    // take_pending takes the whole batch. Ten lines in a burst need one event.
    first_pending = pending_.empty();
    pending_.push_back(line);
  }
  if (QThread::currentThread() == thread()) {
    take_pending();
  } else if (first_pending) {
    QMetaObject::invokeMethod(this, &ActivityLog::take_pending, Qt::QueuedConnection);
  }
}

void ActivityLog::take_pending() {
  std::vector<QString> arrived;
  {
    std::lock_guard lock(mutex_);
    arrived.swap(pending_);
  }
  for (const QString& line : arrived) {
    beginInsertRows(QModelIndex(), 0, 0);
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    }
    endInsertRows();
    drop_oldest_beyond_cap();
    emit line_logged(line);
  }
}

void ActivityLog::drop_oldest_beyond_cap() {
  const int count = rowCount();
  if (count <= kKeptLines) return;
  beginRemoveRows(QModelIndex(), kKeptLines, count - 1);  // the oldest lines are the last rows
  {
    std::lock_guard lock(mutex_);
    lines_.erase(lines_.begin(), lines_.begin() + (count - kKeptLines));
  }
  endRemoveRows();
}

std::vector<std::string> ActivityLog::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> newest_first;
  newest_first.reserve(lines_.size());
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    newest_first.push_back(it->toStdString());
  }
  return newest_first;
}

int ActivityLog::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) {
    return 0;
  }
  std::lock_guard lock(mutex_);
  return static_cast<int>(lines_.size());
}

QVariant ActivityLog::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || index.parent().isValid() || index.column() != 0) {
    return {};
  }
  std::lock_guard lock(mutex_);
  const auto count = static_cast<int>(lines_.size());
  if (index.row() < 0 || index.row() >= count) {
    return {};
  }
  // With 3 lines, row 0 reads lines_[2], the newest, and row 2 reads lines_[0].
  return lines_[static_cast<size_t>(count - 1 - index.row())];
}

}  // namespace railmate
