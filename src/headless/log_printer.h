#pragma once

#include <QMetaObject>

#include <iosfwd>

namespace railmate {

class ActivityLog;

// Prints every new activity-log line on `out` as logged, one per line, oldest first.
QMetaObject::Connection print_log_lines(const ActivityLog& log, std::ostream& out);

}  // namespace railmate
