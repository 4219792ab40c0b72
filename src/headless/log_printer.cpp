/*
 * Writes each logged line to a stream and flushes it; the lambda holds `out` by reference, so the
 * stream must outlive the connection.
 */
#include "log_printer.h"

#include <ostream>

#include "core/activity_log.h"

namespace railmate {

QMetaObject::Connection print_log_lines(const ActivityLog& log, std::ostream& out, const std::string& prefix) {
  return QObject::connect(&log, &ActivityLog::line_logged,
                          [&out, prefix](const QString& line) { out << prefix << line.toStdString() << std::endl; });
}

}  // namespace railmate
