#pragma once

#include <QMetaObject>

#include <iosfwd>
#include <string>

namespace railmate {

class ActivityLog;

// Prints every new activity-log line on `out` as logged, one per line, oldest first, each after
// `prefix` (the account's "[QQ] " when several play in one run).
QMetaObject::Connection print_log_lines(const ActivityLog& log, std::ostream& out, const std::string& prefix = {});

}  // namespace railmate
